#pragma once

namespace lumeno {

// Requests in flight at once per origin (scheme, host and port), as browsers keep it.
inline constexpr int kMaxRequestsPerOrigin = 6;

// How many requests a run's downloads keep in flight at once: in all, and to one origin. The
// defaults are the window's; the command line sets its own (--parallel, --per-host).
struct TransferWidth {
    int inAll = 24;
    int perOrigin = kMaxRequestsPerOrigin;
};

} // namespace lumeno

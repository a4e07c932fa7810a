#pragma once

#include "fetch_options.h"
#include "transfer_width.h"

#include <memory>

namespace lumeno {

// What the fetches of every task of a run share (CurlFetch over it): one thread that owns every
// transfer, the width of the run (requests in flight in all and to one origin), and beside it the
// pace of each origin, each origin's robots.txt read once, and the origins given up for the run
// after their downloads timed out again and again. Outlives every fetch made over it.
class SharedDownloads {
public:
    explicit SharedDownloads(FetchOptions options, TransferWidth width = {});
    ~SharedDownloads();
    SharedDownloads(const SharedDownloads&) = delete;
    SharedDownloads& operator=(const SharedDownloads&) = delete;
    SharedDownloads(SharedDownloads&&) = delete;
    SharedDownloads& operator=(SharedDownloads&&) = delete;

    // Any thread: every thread waiting on the downloads looks at its cancel flag now.
    void wake() noexcept;

    // The downloads' own parts, which only engine/fetch sees (shared_downloads_parts.h).
    class Parts;
    Parts& parts() { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

} // namespace lumeno

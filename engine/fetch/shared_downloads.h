#pragma once

#include "fetch_options.h"
#include "host_pacer.h"
#include "request_start.h"
#include "robots_cache.h"
#include "transfer_loop.h"

#include <utility>

namespace lumeno {

// What the fetches of every task of a run share: the transfer loop, and beside it what every
// request through it keeps to, whichever task makes it: the pace of each host (HostPacer) and, for
// crawls that honour it, each host's robots.txt (RobotsCache), read once for all of them. Requests
// of every kind start in one place (RequestStart), which the robots.txt cache uses like any page.
// The pacer, the starts and the cache are used under the loop's lock.
class SharedDownloads {
public:
    explicit SharedDownloads(FetchOptions options, int maxRequests = kMaxRequests)
        : loop_(std::move(options), maxRequests)
        , pacer_(loop_.options().hostInterval)
        , requests_(loop_, pacer_)
        , robots_(requests_, pacer_, loop_.options().robotsProductToken) {}

    const FetchOptions& options() const { return loop_.options(); }
    TransferLoop& loop() { return loop_; }
    RequestStart& requests(const TransferLoop::Lock& /*held*/) { return requests_; }
    RobotsCache& robots(const TransferLoop::Lock& /*held*/) { return robots_; }

    // Any thread: every thread waiting on the loop looks at its cancel flag now.
    void wake() noexcept { loop_.wake(); }

private:
    TransferLoop loop_;
    HostPacer pacer_;
    RequestStart requests_;
    // Ended first: its downloads go back to the loop before the loop ends.
    RobotsCache robots_;
};

} // namespace lumeno

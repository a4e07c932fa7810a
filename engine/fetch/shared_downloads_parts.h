#pragma once

#include "fetch_options.h"
#include "host_pacer.h"
#include "host_time_outs.h"
#include "request_start.h"
#include "robots_cache.h"
#include "shared_downloads.h"
#include "transfer_loop.h"
#include "transfer_width.h"

#include <utility>

namespace lumeno {

// What the fetches of every task of a run share: the transfer loop, and beside it what every
// request through it keeps to, whichever task makes it: the pace of each origin (HostPacer), for
// crawls that honour it each origin's robots.txt (RobotsCache), read once for all of them, and the
// origins given up after their downloads timed out again and again (HostTimeOuts). Requests of
// every kind start in one place (RequestStart), which the robots.txt cache uses like any page. The
// pacer, the starts, the cache and the time-outs are used under the loop's lock.
class SharedDownloads::Parts {
public:
    Parts(FetchOptions options, TransferWidth width)
        : pacer_(options.hostInterval)
        , loop_(std::move(options), width,
                [this](const std::string& origin, bool timedOut) { timeOuts_.ended(origin, timedOut); })
        , requests_(loop_, pacer_)
        , robots_(requests_, pacer_, loop_.options().robotsProductToken) {}

    const FetchOptions& options() const { return loop_.options(); }
    TransferLoop& loop() { return loop_; }
    RequestStart& requests(const TransferLoop::Lock& /*held*/) { return requests_; }
    RobotsCache& robots(const TransferLoop::Lock& /*held*/) { return robots_; }
    HostTimeOuts& timeOuts(const TransferLoop::Lock& /*held*/) { return timeOuts_; }

    // Any thread: every thread waiting on the loop looks at its cancel flag now.
    void wake() noexcept { loop_.wake(); }

private:
    // Before the loop, whose owner thread counts its downloads' time-outs here from its start.
    HostTimeOuts timeOuts_;
    HostPacer pacer_;
    TransferLoop loop_;
    RequestStart requests_;
    // Ended first: its downloads go back to the loop before the loop ends.
    RobotsCache robots_;
};

} // namespace lumeno

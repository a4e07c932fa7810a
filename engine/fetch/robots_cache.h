#pragma once

#include "host_pacer.h"
#include "page_fetch.h"
#include "request_start.h"
#include "robots_rules.h"
#include "transfer_loop.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lumeno {

// The robots.txt of every host a crawl meets, each read once in the life of the shared downloads (a
// run of the command line, all its start addresses and tasks), its download started like any page's
// (RequestStart) so that it keeps to the limits and the pace of the pages. Used under the loop's
// lock. A 4xx answer allows everything; a 5xx answer, or none (refused, timed out, unreachable),
// disallows everything. A Crawl-delay paces its host from then on.
class RobotsCache {
public:
    RobotsCache(RequestStart& requests, HostPacer& pacer, std::string productToken)
        : requests_(requests)
        , pacer_(pacer)
        , productToken_(std::move(productToken)) {}

    struct Verdict {
        enum class State { Waiting, Allowed, Disallowed };
        State state = State::Waiting;
        FetchFailure reason; // for Disallowed: Robots, or RobotsUnreadable with why
        // For Waiting: when the host's pace lets the download of its robots.txt start; the far
        // future when it is on its way.
        HostPacer::Clock::time_point retryAt = HostPacer::Clock::time_point::max();
    };

    // Whether the page at `address`, on `origin` (originOf), may be requested. Waiting while the
    // host's robots.txt is on its way; the first question about a host starts its download, as soon
    // as the host's pace allows.
    Verdict verdictFor(const TransferLoop::Lock& held, const std::string& origin, const std::string& address);
    // Reads the robots.txt downloads that have ended since the last call.
    void collectFinished(const TransferLoop::Lock& held);

private:
    struct Site {
        DownloadLease download;
        std::optional<RobotsRules> rules;
        std::shared_ptr<const FetchFailure> unreadable; // why robots.txt could not be read, when it could not
    };
    // Starts the download unless it runs; the moment it may start when the pace holds it back.
    HostPacer::Clock::time_point startWhenPaced(const TransferLoop::Lock& held, const std::string& origin, Site& site);

    RequestStart& requests_;
    HostPacer& pacer_;
    const std::string productToken_;
    std::map<std::string, Site> sites_;
};

} // namespace lumeno

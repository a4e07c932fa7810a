#pragma once

#include "host_pacer.h"
#include "page_fetch.h"
#include "request_start.h"
#include "robots_rules.h"
#include "transfer_loop.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumeno {

// The robots.txt of every origin a crawl meets, each read once in the life of the shared downloads
// (a run of the command line, all its start addresses and tasks), its download started like any
// page's (RequestStart) so that it keeps to the limits and the pace of the pages. Used under the
// loop's lock, but for the reading of a file that has come in (decoding and parsing), which the
// task that takes it does without the lock: the loop's owner never reads one, and no other task
// waits for it. A 4xx answer allows everything; a 5xx answer, or none (refused, timed out,
// unreachable), disallows everything. A Crawl-delay paces its origin from then on.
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
    // origin's robots.txt is on its way or being read, the asking thread watching the origin; the
    // first question about an origin starts its download, as soon as its pace allows.
    Verdict verdictFor(const TransferLoop::Lock& held, const std::string& origin, const std::string& address);

    // The Sitemap lines of the origin's robots.txt once it has been read; nothing while it has not.
    std::optional<std::vector<std::string>> sitemapsOf(const TransferLoop::Lock& held, const std::string& origin) const;

    // A robots.txt download that has ended, taken to be read without the lock.
    struct Arrived {
        std::string origin;
        DownloadLease download;
    };
    struct Read {
        std::string origin;
        RobotsRules rules;
        std::shared_ptr<const FetchFailure> unreadable;
    };
    // Under the lock: whether a download has ended and waits to be taken.
    bool hasArrived(const TransferLoop::Lock& held) const;
    // Under the lock: the downloads that have ended since the last call, their origins waiting
    // until install().
    std::vector<Arrived> takeArrived(const TransferLoop::Lock& held);
    // Without the lock: what the files say.
    std::vector<Read> read(std::vector<Arrived> arrived) const;
    // Under the lock: the rules in force, and the threads watching their origins woken.
    void install(const TransferLoop::Lock& held, std::vector<Read> read);
    // The three steps above for whatever has arrived, the lock left while the files are read and
    // taken again. Installed whatever happens meanwhile, a stop included: other crawls wait for
    // these origins.
    void readArrived(TransferLoop::Lock& held);
    // The loop's waitUntil(ready, turn), the robots.txt files that come in meanwhile read as they
    // come (readArrived), since what `ready` waits for may hang on them; until `ready` holds or
    // `cancel` is set.
    void waitReading(TransferLoop::Lock& held, const std::function<bool()>& ready, const std::atomic<bool>& cancel,
                     const HostPacer::Clock::time_point* turn);

private:
    struct Site {
        std::string origin;
        DownloadLease download;
        bool reading = false; // taken by a task that reads it
        std::optional<RobotsRules> rules;
        std::shared_ptr<const FetchFailure> unreadable; // why robots.txt could not be read, when it could not
    };
    // Starts the download unless it runs; the moment it may start when the pace holds it back.
    HostPacer::Clock::time_point startWhenPaced(const TransferLoop::Lock& held, const std::string& origin, Site& site);

    RequestStart& requests_;
    HostPacer& pacer_;
    const std::string productToken_;
    std::map<std::string, Site> sites_; // a map: its sites stay where they are
    std::vector<Site*> downloading_;    // the sites whose robots.txt is on its way
};

} // namespace lumeno

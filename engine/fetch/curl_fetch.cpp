#include "curl_fetch.h"

#include "fetch_failures.h"
#include "ordered_crawl.h"
#include "shared_downloads_parts.h"
#include "site_address.h"

#include <optional>
#include <utility>
#include <vector>

namespace lumeno {

CurlFetch::CurlFetch(FetchOptions options)
    : own_(std::make_unique<SharedDownloads>(std::move(options)))
    , shared_(*own_)
    , downloads_(shared_.parts()) {}

CurlFetch::CurlFetch(SharedDownloads& shared)
    : shared_(shared)
    , downloads_(shared.parts()) {}

// The transfer runs on the loop's owner thread; this thread sleeps until it has ended, its cancel
// flag is set (wake() makes it look at once), or its origin is given up while it waits its turn.
FetchedPage CurlFetch::fetch(const std::string& address, const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    const std::string origin = originOf(address);
    TransferLoop& loop = downloads_.loop();
    TransferLoop::Lock held = loop.lock();
    if (own_) {
        // Downloads of its own serve one task at a time, and a task begins with its start page.
        downloads_.timeOuts(held).forgetAll();
    }
    RequestStart& requests = downloads_.requests(held);
    // Tasks sharing the loop may have the origin's requests all in flight, and its pace may hold the
    // request back.
    DownloadLease download;
    bool givenUp = false;
    HostPacer::Clock::time_point turn;
    loop.waitUntil(
        held,
        [&] {
            if (cancel) {
                return true;
            }
            givenUp = downloads_.timeOuts(held).givenUp(origin);
            if (givenUp) {
                return true;
            }
            // A start page is downloaded whatever it announces: the user asked for it by name.
            RequestStart::Attempt attempt = requests.tryStart(held, address, origin, false);
            download = std::move(attempt.download);
            turn = attempt.retryAt;
            return download != nullptr;
        },
        &turn);
    if (download) {
        loop.waitUntil(held, [&] { return cancel || download->finished(); });
    }
    const bool cancelled = cancel;
    // The download has left the loop, or is given back: the page is decoded without holding up the
    // others.
    held.unlock();
    if (cancelled) {
        if (download) {
            download.reset();
            loop.settle(); // its connection closes now, not whenever the owner next wakes
        }
        throw FetchCancelled();
    }
    if (!download) {
        throw FetchError(hostGivenUp(kMaxHostTimeOuts));
    }
    return *download->takePage();
}

// A crawl of one: the file keeps to robots.txt, a host given up and the pace as the crawl's pages do.
CrawledPage CurlFetch::fetchFile(const std::string& address, std::size_t maxBytes, const std::atomic<bool>& cancel) {
    TextList one;
    one.append(address);
    OrderedCrawl crawl(downloads_, one, cancel, maxBytes);
    return crawl.next();
}

std::vector<std::string> CurlFetch::sitemapsNamedByRobots(const std::string& address, const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    if (!downloads_.options().honourRobots) {
        return {};
    }
    const std::string origin = originOf(address);
    TransferLoop& loop = downloads_.loop();
    TransferLoop::Lock held = loop.lock();
    RobotsCache& robots = downloads_.robots(held);
    const std::string home = origin + "/";
    HostPacer::Clock::time_point turn = HostPacer::Clock::time_point::max();
    robots.waitReading(
        held,
        [&] {
            if (cancel) {
                return true;
            }
            // Asking starts the file's download in its host's turn, unless it is on its way.
            const RobotsCache::Verdict verdict = robots.verdictFor(held, origin, home);
            turn = verdict.retryAt;
            return verdict.state != RobotsCache::Verdict::State::Waiting;
        },
        cancel, &turn);
    if (cancel) {
        throw FetchCancelled();
    }
    return robots.sitemapsOf(held, origin).value_or(std::vector<std::string>{});
}

std::unique_ptr<PageSequence> CurlFetch::fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) {
    return std::make_unique<OrderedCrawl>(downloads_, addresses, cancel);
}

} // namespace lumeno

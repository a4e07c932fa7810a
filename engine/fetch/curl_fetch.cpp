#include "curl_fetch.h"

#include "ordered_crawl.h"
#include "site_address.h"

#include <utility>

namespace lumeno {

CurlFetch::CurlFetch(FetchOptions options)
    : own_(std::make_unique<SharedDownloads>(std::move(options)))
    , downloads_(*own_) {}

CurlFetch::CurlFetch(SharedDownloads& shared)
    : downloads_(shared) {}

// The transfer runs in short rounds of the multi interface rather than in curl_easy_perform, whose
// progress callback may wait a second between calls: between rounds the cancel flag is checked, and
// wake() ends a round at once.
FetchedPage CurlFetch::fetch(const std::string& address, const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    const std::string host = originOf(address);
    TransferLoop& loop = downloads_.loop();
    TransferLoop::Lock held = loop.lock();
    RequestStart& requests = downloads_.requests(held);
    // Tasks sharing the loop may have the host's requests all in flight, and its pace may hold the
    // request back.
    DownloadLease download;
    HostPacer::Clock::time_point turn;
    loop.waitUntil(
        held,
        [&] {
            if (cancel) {
                return true;
            }
            // A start page is downloaded whatever it announces: the user asked for it by name.
            RequestStart::Attempt attempt = requests.tryStart(held, address, host, false);
            download = std::move(attempt.download);
            turn = attempt.retryAt;
            return download != nullptr;
        },
        &turn);
    if (download) {
        loop.waitUntil(held, [&] { return cancel || download->finished(); });
    }
    const bool cancelled = !download || cancel;
    // The download has left the loop, or is given back: the page is decoded without holding up the
    // others.
    held.unlock();
    if (cancelled) {
        if (download) {
            download.reset();
            loop.settle(); // its connection closes now, not at the next task's first download
        }
        throw FetchCancelled();
    }
    return *download->takePage();
}

std::unique_ptr<PageSequence> CurlFetch::fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) {
    return std::make_unique<OrderedCrawl>(downloads_, addresses, cancel);
}

} // namespace lumeno

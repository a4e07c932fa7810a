#include "curl_fetch.h"

#include "ordered_crawl.h"
#include "site_address.h"

#include <utility>

namespace lumeno {

CurlFetch::CurlFetch(FetchOptions options)
    : ownLoop_(std::make_unique<TransferLoop>(std::move(options)))
    , loop_(*ownLoop_) {}

CurlFetch::CurlFetch(TransferLoop& shared)
    : loop_(shared) {}

// The transfer runs in short rounds of the multi interface rather than in curl_easy_perform, whose
// progress callback may wait a second between calls: between rounds the cancel flag is checked, and
// wake() ends a round at once.
FetchedPage CurlFetch::fetch(const std::string& address, const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    const std::string host = originOf(address);
    TransferLoop::Lock held = loop_.lock();
    // Tasks sharing the loop may have the host's requests all in flight, and its pace may hold the
    // request back.
    HostPacer& pacer = loop_.pacer(held);
    HostPacer::Clock::time_point turn;
    loop_.waitUntil(
        held,
        [&] {
            // While the host's requests are all in flight the wait is for one to end, not for a
            // turn: a turn already past would make the wait a spin.
            turn = HostPacer::Clock::time_point::max();
            if (cancel || !loop_.mayStart(held, host)) {
                return static_cast<bool>(cancel);
            }
            turn = pacer.readyAt(host);
            return turn <= HostPacer::Clock::now();
        },
        &turn);
    if (cancel) {
        throw FetchCancelled();
    }
    pacer.started(host, HostPacer::Clock::now());
    DownloadLease download = loop_.lease(held);
    // A start page is downloaded whatever it announces: the user asked for it by name.
    download->begin(address, false);
    loop_.start(held, *download, host);
    loop_.waitUntil(held, [&] { return cancel || download->finished(); });
    const bool cancelled = cancel;
    // The download has left the loop, or is given back: the page is decoded without holding up the
    // others.
    held.unlock();
    if (cancelled) {
        download.reset();
        loop_.settle(); // its connection closes now, not at the next task's first download
        throw FetchCancelled();
    }
    return *download->takePage();
}

std::unique_ptr<PageSequence> CurlFetch::fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) {
    return std::make_unique<OrderedCrawl>(loop_, addresses, cancel);
}

} // namespace lumeno

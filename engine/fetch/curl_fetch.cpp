#include "curl_fetch.h"

#include "ordered_crawl.h"
#include "site_address.h"

#include <utility>

namespace lumeno {

CurlFetch::CurlFetch(FetchOptions options)
    : loop_(std::move(options)) {}

// The transfer runs in short rounds of the multi interface rather than in curl_easy_perform, whose
// progress callback may wait a second between calls: between rounds the cancel flag is checked, and
// wake() ends a round at once.
FetchedPage CurlFetch::fetch(const std::string& address, const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    waitForTurn(address, cancel);
    const DownloadLease download = loop_.lease();
    // A start page is downloaded whatever it announces: the user asked for it by name.
    download->begin(address, false);
    loop_.start(*download);
    for (;;) {
        loop_.work();
        if (cancel) {
            throw FetchCancelled();
        }
        if (download->finished()) {
            break;
        }
        loop_.waitForNetwork();
    }
    return *download->takePage();
}

std::unique_ptr<PageSequence> CurlFetch::fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) {
    return std::make_unique<OrderedCrawl>(loop_, loop_.options().honourRobots ? &robots_ : nullptr, addresses, cancel);
}

void CurlFetch::waitForTurn(const std::string& address, const std::atomic<bool>& cancel) {
    const std::string host = originOf(address);
    HostPacer& pacer = loop_.pacer();
    while (!pacer.ready(host, HostPacer::Clock::now())) {
        loop_.work();
        if (cancel) {
            throw FetchCancelled();
        }
        loop_.waitForNetwork(pacer.readyAt(host));
    }
    pacer.started(host, HostPacer::Clock::now());
}

} // namespace lumeno

#pragma once

#include "curl_fetch.h"
#include "failure_texts.h"
#include "in_flight.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// What the tests of the real download share: a cancel flag that is never set, a whole crawl read in
// list order, the failure a download ends in, and (in_flight.h) a count of the requests a server
// handles at once.
namespace lumeno::test {

inline const std::atomic<bool> kNoCancel{false};

inline std::vector<CrawledPage> crawlAll(CurlFetch& fetch, const TextList& addresses) {
    const auto sequence = fetch.fetchInOrder(addresses, kNoCancel);
    std::vector<CrawledPage> pages;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        pages.push_back(sequence->next());
    }
    return pages;
}

// The failure a download of `address` ends in; fails the test, and returns no failure, when it
// downloads a page instead.
inline FetchFailure fetchFailure(CurlFetch& fetch, const std::string& address) {
    try {
        const std::string page = fetch.fetch(address, kNoCancel).text;
        ADD_FAILURE() << "expected a failure, got a page of " << page.size() << " bytes from " << address;
    } catch (const FetchError& failure) {
        return failure.failure();
    }
    return {};
}

// That failure as the window describes it.
inline std::string fetchFailureText(CurlFetch& fetch, const std::string& address) {
    return describeFailure(fetchFailure(fetch, address));
}

} // namespace lumeno::test

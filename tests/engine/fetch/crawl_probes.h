#pragma once

#include "curl_fetch.h"
#include "in_flight.h"

#include <atomic>
#include <cstddef>
#include <vector>

// What the crawl tests share: a cancel flag that is never set, a whole crawl read in list order, and
// (in_flight.h) a count of the requests a server handles at once.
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

} // namespace lumeno::test

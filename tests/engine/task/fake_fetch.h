#pragma once

#include "page_fetch.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumeno::test {

// A page fetch over a table of pages. An address missing from the table fails like an unreachable
// host; every request is logged in order.
class FakeFetch : public PageFetch {
public:
    std::map<std::string, std::string> pages;
    std::vector<std::string> requests;
    // Runs inside every download, before it returns: lets a test act "while the page downloads".
    std::function<void(const std::string& url)> duringDownload;

    FetchedPage fetch(const std::string& url, const std::atomic<bool>& cancel) override {
        requests.push_back(url);
        if (duringDownload) {
            duringDownload(url);
        }
        if (cancel) {
            throw FetchCancelled();
        }
        const auto page = pages.find(url);
        if (page == pages.end()) {
            throw FetchError(otherFailure("Couldn't connect to server"));
        }
        return {page->second, url};
    }
};

} // namespace lumeno::test

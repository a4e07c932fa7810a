#pragma once

#include "fetch_options.h"
#include "page_fetch.h"
#include "shared_downloads.h"

#include <memory>

namespace lumeno {

// The page fetch over libcurl: http and https only (redirects included, at most 10), every content
// encoding libcurl knows, the limits of FetchOptions, and the body decoded to UTF-8. A crawl
// downloads ahead (OrderedCrawl) and skips what announces itself as no page, and with
// FetchOptions::honourRobots what robots.txt forbids. Every request keeps to its host's pace.
//
// Downloads through a transfer loop's owner thread, so that pages on one host share connections:
// SharedDownloads (the window's width: 24 in all, 6 an origin) of
// its own, or shared with the fetches of other tasks, whose limits, pace and robots.txt then hold
// for them all. Used by one thread at a time; only `cancel` and wake() may come from another. A
// sequence from fetchInOrder must end before this object does, and the shared downloads must
// outlive it.
class CurlFetch : public PageFetch {
public:
    CurlFetch()
        : CurlFetch(FetchOptions{}) {}
    explicit CurlFetch(FetchOptions options);
    explicit CurlFetch(SharedDownloads& shared);
    CurlFetch(const CurlFetch&) = delete;
    CurlFetch& operator=(const CurlFetch&) = delete;
    CurlFetch(CurlFetch&&) = delete;
    CurlFetch& operator=(CurlFetch&&) = delete;
    ~CurlFetch() override = default;

    FetchedPage fetch(const std::string& address, const std::atomic<bool>& cancel) override;
    std::unique_ptr<PageSequence> fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) override;
    CrawledPage fetchFile(const std::string& address, std::size_t maxBytes, const std::atomic<bool>& cancel) override;
    // With FetchOptions::honourRobots, from the robots.txt the crawl reads (waiting for it);
    // without, none: no robots.txt is read then.
    std::vector<std::string> sitemapsNamedByRobots(const std::string& address,
                                                   const std::atomic<bool>& cancel) override;
    void wake() noexcept override { shared_.wake(); }

private:
    std::unique_ptr<SharedDownloads> own_; // none when shared
    SharedDownloads& shared_;
    SharedDownloads::Parts& downloads_;
};

} // namespace lumeno

#pragma once

#include "fetch_options.h"
#include "page_fetch.h"
#include "robots_cache.h"
#include "transfer_loop.h"

namespace lumeno {

// The page fetch over libcurl: http and https only (redirects included, at most 10), every content
// encoding libcurl knows, the limits of FetchOptions, and the body decoded to UTF-8. A crawl
// downloads ahead (OrderedCrawl) and skips what announces itself as no page, and with
// FetchOptions::honourRobots what robots.txt forbids. Every request keeps to its host's pace.
//
// Keeps one multi handle and a few easy handles for its whole life, so that pages on one host share
// connections. Used by one thread at a time; only `cancel` and wake() may come from another. A
// sequence from fetchInOrder must end before this object does.
class CurlFetch : public PageFetch {
public:
    CurlFetch()
        : CurlFetch(FetchOptions{}) {}
    explicit CurlFetch(FetchOptions options);
    CurlFetch(const CurlFetch&) = delete;
    CurlFetch& operator=(const CurlFetch&) = delete;
    CurlFetch(CurlFetch&&) = delete;
    CurlFetch& operator=(CurlFetch&&) = delete;
    ~CurlFetch() override = default;

    FetchedPage fetch(const std::string& address, const std::atomic<bool>& cancel) override;
    std::unique_ptr<PageSequence> fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) override;
    void wake() noexcept override { loop_.wake(); }

private:
    // Waits for the turn the host's pace gives a request to `address`, and takes it.
    void waitForTurn(const std::string& address, const std::atomic<bool>& cancel);

    TransferLoop loop_;
    // After the loop, whose downloads it holds while they run.
    RobotsCache robots_{loop_};
};

} // namespace lumeno

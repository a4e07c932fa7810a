#pragma once

#include "curl_handles.h"
#include "fetch_options.h"
#include "page_fetch.h"

#include <array>

namespace lumeno {

class PageTransfer;

// The page fetch over libcurl: http and https only (redirects included, at most 10), every content
// encoding libcurl knows, the limits of FetchOptions, and the body decoded to UTF-8.
//
// Keeps one easy handle and its multi handle for its whole life, so that consecutive pages on one
// host share a connection. Used by one thread at a time; only `cancel` may change from another.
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

private:
    // Drives the transfer to its end; throws FetchCancelled or the stall failure on the way.
    CURLcode runTransfer(const PageTransfer& transfer, const std::atomic<bool>& cancel);

    FetchOptions options_;
    curl::Easy easy_;
    curl::Multi multi_;
    // libcurl writes the detail of a failure here; it must stay at one address while the handle lives.
    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
};

} // namespace lumeno

#pragma once

#include "curl_handles.h"
#include "fetch_options.h"
#include "host_pacer.h"
#include "page_download.h"

#include <memory>
#include <vector>

namespace lumeno {

// Requests in flight at once: per host, as browsers keep it, and in all.
constexpr int kMaxRequestsPerHost = 6;
constexpr int kMaxRequests = 24;

class TransferLoop;

// Gives a download back to its loop's pool, aborting it first if it still runs.
struct DownloadReturn {
    TransferLoop* loop = nullptr;
    void operator()(PageDownload* download) const noexcept;
};
using DownloadLease = std::unique_ptr<PageDownload, DownloadReturn>;

// Runs every download of a CurlFetch through one multi handle, so that they share its connections
// (per host and across hosts, over HTTP/2 multiplexing where the server offers it) whether they come
// from fetch() or from a crawl. One thread drives it; only wake() may come from another.
class TransferLoop {
public:
    explicit TransferLoop(FetchOptions options);

    const FetchOptions& options() const { return options_; }
    // When each host may next be asked: every request through this loop keeps to it.
    HostPacer& pacer() { return pacer_; }

    // A download from the pool, or a new one.
    DownloadLease lease();
    // Hands the download, begun, to libcurl.
    void start(PageDownload& download);

    // Does the network work that is ready: sends, receives, and marks the downloads that have ended
    // finished (a stalled one included). Never waits.
    void work();
    // Waits for network activity, at most 100 ms so that the stall rule is checked in time, no
    // longer than a wake(), and not past `until` (a paced request's turn).
    void waitForNetwork(HostPacer::Clock::time_point until = HostPacer::Clock::time_point::max());
    void wake() noexcept { multi_.wakeup(); }

private:
    friend struct DownloadReturn;
    void giveBack(PageDownload* download) noexcept;
    void detach(PageDownload& download) noexcept;

    FetchOptions options_;
    HostPacer pacer_;
    // Destroyed after the downloads: an easy handle must leave the multi handle before it ends.
    curl::Multi multi_;
    std::vector<std::unique_ptr<PageDownload>> idle_;
    std::vector<PageDownload*> running_;
};

} // namespace lumeno

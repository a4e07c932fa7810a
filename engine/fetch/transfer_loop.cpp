#include "transfer_loop.h"

#include <algorithm>
#include <utility>

namespace lumeno {

namespace {

constexpr int kPollIntervalMs = 100;

} // namespace

void DownloadReturn::operator()(PageDownload* download) const noexcept {
    loop->giveBack(download);
}

TransferLoop::TransferLoop(FetchOptions options)
    : options_(std::move(options))
    , pacer_(options_.hostInterval) {
    // libcurl queues a transfer over these limits until a connection is free; a crawl keeps under
    // them itself, so that what it has started is really on the wire.
    multi_.setOption(CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kMaxRequestsPerHost));
    multi_.setOption(CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(kMaxRequests));
}

DownloadLease TransferLoop::lease() {
    if (idle_.empty()) {
        return DownloadLease(new PageDownload(options_), DownloadReturn{this});
    }
    DownloadLease download(idle_.back().release(), DownloadReturn{this});
    idle_.pop_back();
    return download;
}

void TransferLoop::start(PageDownload& download) {
    multi_.add(download.easy());
    running_.push_back(&download);
}

void TransferLoop::work() {
    // The stall rule judges the moment this round began, once the round has read every byte that had
    // arrived by then: a thread that was slow to run must not take the bytes it had yet to read for
    // bytes the server never sent.
    const auto roundStart = StallWatch::Clock::now();
    multi_.perform();
    while (const auto finished = multi_.nextFinished()) {
        void* owner = nullptr;
        curl_easy_getinfo(finished->easy, CURLINFO_PRIVATE, &owner);
        auto& download = *static_cast<PageDownload*>(owner);
        detach(download);
        download.markFinished(finished->result);
    }
    for (std::size_t i = 0; i < running_.size();) {
        PageDownload& download = *running_[i];
        if (download.stalled(roundStart)) {
            detach(download);
            download.markStalled();
        } else {
            ++i;
        }
    }
}

void TransferLoop::waitForNetwork(HostPacer::Clock::time_point until) {
    const auto now = HostPacer::Clock::now();
    int timeoutMs = kPollIntervalMs;
    if (until < now + std::chrono::milliseconds(kPollIntervalMs)) {
        // Rounded up, so that the turn has come when the wait ends.
        timeoutMs =
            until <= now ? 0 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
    }
    multi_.poll(timeoutMs);
}

void TransferLoop::giveBack(PageDownload* download) noexcept {
    detach(*download);
    // A pool that cannot grow loses the handle, nothing else.
    try {
        idle_.emplace_back(download);
    } catch (...) {
        delete download;
    }
}

void TransferLoop::detach(PageDownload& download) noexcept {
    const auto found = std::find(running_.begin(), running_.end(), &download);
    if (found != running_.end()) {
        multi_.remove(download.easy());
        running_.erase(found);
    }
}

} // namespace lumeno

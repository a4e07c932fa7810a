#pragma once

#include "page_fetch.h"
#include "robots_cache.h"
#include "transfer_loop.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumeno {

// The pages of a crawl downloaded ahead of the reader: while one page is being scanned the next ones
// are already on the way, at most kMaxRequestsPerHost per host and kMaxRequests in all, and the
// pages waiting for their turn hold at most FetchOptions::crawlBufferBytes (a larger page still gets
// through, alone), and no request starts before its host's pace allows. With `robots`, a page is
// requested only once its host's robots.txt is in and allows it; one it forbids is handed back as
// skipped, unrequested. Handed back strictly in list order; the list may grow while the crawl runs.
//
// The transfers move only while next() runs: the crawl and the page fetch then share one thread and
// one multi handle, and what arrives while a page is being scanned waits in the socket buffers.
class OrderedCrawl final : public PageSequence {
public:
    OrderedCrawl(TransferLoop& loop, RobotsCache* robots, const TextList& addresses, const std::atomic<bool>& cancel);

    CrawledPage next() override;

private:
    // One listed page from its request until it is handed back.
    struct Slot {
        std::string host;
        DownloadLease download; // while it downloads
        std::optional<CrawledPage> page;
    };

    void startWhatMay();
    bool mayStartAnother(const std::string& host) const;
    Slot& slotAt(std::size_t position) { return window_[position - nextToHand_]; }
    void collectFinished();
    // The loop's work, and what it finished read.
    void work();
    void throwIfCancelled();

    TransferLoop& loop_;
    RobotsCache* robots_;
    const TextList& addresses_;
    const std::atomic<bool>& cancel_;
    // The pages from `nextToHand_` on that have been requested, in list order.
    std::deque<Slot> window_;
    std::size_t nextToHand_ = 0;
    // List positions of the pages still downloading: a few, however far the window reaches.
    std::vector<std::size_t> running_;
    std::map<std::string, int> runningPerHost_;
    std::size_t waitingBytes_ = 0;
    // When the next request held back by a pace may start: the wait for the network ends then.
    HostPacer::Clock::time_point nextTurn_ = HostPacer::Clock::time_point::max();
};

} // namespace lumeno

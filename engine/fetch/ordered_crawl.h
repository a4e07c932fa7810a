#pragma once

#include "page_fetch.h"
#include "shared_downloads_parts.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lumeno {

// The pages of a crawl downloaded ahead of the reader: while one page is being scanned the next ones
// are already on the way, within the loop's limits per host and in all (which other tasks sharing
// the loop count against too), and the pages waiting for their turn hold at most
// FetchOptions::crawlBufferBytes (a larger page still gets through, alone), and no request starts
// before its host's pace allows. With FetchOptions::honourRobots, a page is requested only once its
// origin's robots.txt is in and allows it; one it forbids is handed back as skipped, unrequested. An
// origin whose downloads time out kMaxHostTimeOuts times in a row, in this crawl or any other of the
// shared downloads, is given up: its pages not yet requested (those waiting for their turn too)
// fail at once as HostGivenUp, unrequested, and the other origins go on.
// Handed back strictly in list order; the list may grow while the crawl runs. With `fileBytes`, the
// addresses are files read as bytes up to that cap (PageFetch::fetchFile), not pages.
//
// Its transfers move on the loop's owner thread, also while the reader scans. Its requests start as
// every other does (RequestStart), after robots.txt's verdict and within its own buffer; a
// robots.txt that has come in is read by the crawl that finds it, without the loop's lock.
class OrderedCrawl final : public PageSequence {
public:
    OrderedCrawl(SharedDownloads::Parts& downloads, const TextList& addresses, const std::atomic<bool>& cancel,
                 std::size_t fileBytes = 0);
    ~OrderedCrawl() override;
    OrderedCrawl(const OrderedCrawl&) = delete;
    OrderedCrawl& operator=(const OrderedCrawl&) = delete;
    OrderedCrawl(OrderedCrawl&&) = delete;
    OrderedCrawl& operator=(OrderedCrawl&&) = delete;

    CrawledPage next() override;

private:
    // One listed page from its request until it is handed back.
    struct Slot {
        std::string origin;
        DownloadLease download; // while it downloads, and until its page is taken
        std::optional<CrawledPage> page;
    };

    // Under the loop's lock.
    void startWhatMay(const TransferLoop::Lock& held);
    // The pages held, downloaded and downloading, leave room for another.
    bool withinBuffer(const TransferLoop::Lock& held) const;
    Slot& slotAt(std::size_t position) { return window_[position - nextToHand_]; }
    // Moves the finished downloads from `running_` to `finished_`.
    void noteFinished(const TransferLoop::Lock& held);
    // Without the lock: their pages taken and decoded, their downloads given back.
    void collectFinished();
    void throwIfCancelled();

    SharedDownloads::Parts& downloads_;
    TransferLoop& loop_;
    const TextList& addresses_;
    const std::atomic<bool>& cancel_;
    const std::size_t fileBytes_;
    // The pages from `nextToHand_` on that have been requested, in list order.
    std::deque<Slot> window_;
    std::size_t nextToHand_ = 0;
    // List positions of the pages still downloading: a few, however far the window reaches.
    std::vector<std::size_t> running_;
    // List positions of the downloads that have ended and whose pages are still to be taken.
    std::vector<std::size_t> finished_;
    std::size_t waitingBytes_ = 0;
    // When the next request held back by a pace may start: the wait for the network ends then.
    HostPacer::Clock::time_point nextTurn_ = HostPacer::Clock::time_point::max();
};

} // namespace lumeno

#include "ordered_crawl.h"

#include "fetch_failures.h"
#include "site_address.h"

#include <algorithm>
#include <stdexcept>

namespace lumeno {

OrderedCrawl::OrderedCrawl(SharedDownloads::Parts& downloads, const TextList& addresses,
                           const std::atomic<bool>& cancel, std::size_t fileBytes)
    : downloads_(downloads)
    , loop_(downloads.loop())
    , addresses_(addresses)
    , cancel_(cancel)
    , fileBytes_(fileBytes) {}

// A crawl left before its end aborts what it still downloads.
OrderedCrawl::~OrderedCrawl() {
    window_.clear();
    loop_.settle();
}

CrawledPage OrderedCrawl::next() {
    if (nextToHand_ >= addresses_.size()) {
        throw std::out_of_range("the crawl has handed back every page");
    }
    throwIfCancelled();
    {
        TransferLoop::Lock held = loop_.lock();
        downloads_.robots(held).waitReading(
            held,
            [&] {
                noteFinished(held);
                startWhatMay(held);
                return cancel_.load() || (!window_.empty() && !window_.front().download) ||
                       (!finished_.empty() && finished_.front() == nextToHand_);
            },
            cancel_, &nextTurn_);
    }
    throwIfCancelled();
    collectFinished();
    CrawledPage page = std::move(*window_.front().page);
    window_.pop_front();
    ++nextToHand_;
    waitingBytes_ -= page.page.text.size();
    {
        // The requests this page made room for go out now, not after it has been scanned.
        TransferLoop::Lock held = loop_.lock();
        noteFinished(held);
        startWhatMay(held);
    }
    return page;
}

// Pages are requested in list order: one that must wait holds back those after it, so that the
// pages downloaded ahead are always the next ones to be read.
void OrderedCrawl::startWhatMay(const TransferLoop::Lock& held) {
    nextTurn_ = HostPacer::Clock::time_point::max();
    while (nextToHand_ + window_.size() < addresses_.size()) {
        const std::string address(addresses_.at(nextToHand_ + window_.size()));
        std::string origin = originOf(address);
        if (downloads_.timeOuts(held).givenUp(origin)) {
            CrawledPage givenUp{CrawledPage::Outcome::Failed, {}, hostGivenUp(kMaxHostTimeOuts)};
            window_.push_back(Slot{std::move(origin), {}, std::move(givenUp)});
            continue;
        }
        if (downloads_.options().honourRobots) {
            const RobotsCache::Verdict verdict = downloads_.robots(held).verdictFor(held, origin, address);
            if (verdict.state == RobotsCache::Verdict::State::Waiting) {
                nextTurn_ = verdict.retryAt;
                return;
            }
            if (verdict.state == RobotsCache::Verdict::State::Disallowed) {
                CrawledPage skipped{CrawledPage::Outcome::Skipped, {}, verdict.reason};
                window_.push_back(Slot{std::move(origin), {}, std::move(skipped)});
                continue;
            }
        }
        if (!withinBuffer(held)) {
            return;
        }
        RequestStart::Attempt attempt =
            downloads_.requests(held).tryStart(held, address, origin, fileBytes_ == 0, fileBytes_);
        if (!attempt.download) {
            nextTurn_ = attempt.retryAt;
            return;
        }
        running_.push_back(nextToHand_ + window_.size());
        window_.push_back(Slot{std::move(origin), std::move(attempt.download), std::nullopt});
    }
}

bool OrderedCrawl::withinBuffer(const TransferLoop::Lock& /*held*/) const {
    if (window_.empty()) {
        return true; // the page the reader waits for, however large the ones before it were
    }
    std::size_t heldBytes = waitingBytes_;
    for (const std::size_t position : running_) {
        heldBytes += window_[position - nextToHand_].download->bodyBytes();
    }
    for (const std::size_t position : finished_) {
        heldBytes += window_[position - nextToHand_].download->bodyBytes();
    }
    return heldBytes < downloads_.options().crawlBufferBytes;
}

void OrderedCrawl::noteFinished(const TransferLoop::Lock& /*held*/) {
    for (std::size_t i = 0; i < running_.size();) {
        const Slot& slot = slotAt(running_[i]);
        if (slot.download->finished()) {
            finished_.push_back(running_[i]);
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // In list order, so that the page the reader waits for is found first.
    std::sort(finished_.begin(), finished_.end());
}

void OrderedCrawl::collectFinished() {
    for (const std::size_t position : finished_) {
        Slot& slot = slotAt(position);
        CrawledPage crawled;
        try {
            if (fileBytes_ > 0) {
                crawled = slot.download->takeFile();
            } else if (auto page = slot.download->takePage()) {
                crawled.page = std::move(*page);
            } else {
                crawled.outcome = CrawledPage::Outcome::NotAPage;
            }
        } catch (const std::exception& failure) {
            crawled.outcome = CrawledPage::Outcome::Failed;
            crawled.failure = failureOf(failure);
        }
        waitingBytes_ += crawled.page.text.size();
        slot.page = std::move(crawled);
        slot.download.reset();
    }
    finished_.clear();
}

// A stop ends every download in flight at once (their leases abort them) and requests nothing more.
void OrderedCrawl::throwIfCancelled() {
    if (cancel_) {
        window_.clear();
        running_.clear();
        finished_.clear();
        waitingBytes_ = 0;
        loop_.settle();
        throw FetchCancelled();
    }
}

} // namespace lumeno

#include "ordered_crawl.h"

#include "site_address.h"

#include <algorithm>
#include <stdexcept>

namespace lumeno {

OrderedCrawl::OrderedCrawl(TransferLoop& loop, RobotsCache* robots, const TextList& addresses,
                           const std::atomic<bool>& cancel)
    : loop_(loop)
    , robots_(robots)
    , addresses_(addresses)
    , cancel_(cancel) {}

CrawledPage OrderedCrawl::next() {
    if (nextToHand_ >= addresses_.size()) {
        throw std::out_of_range("the crawl has handed back every page");
    }
    throwIfCancelled();
    startWhatMay();
    for (;;) {
        work();
        throwIfCancelled();
        if (!window_.empty() && window_.front().page) {
            break;
        }
        startWhatMay();
        loop_.waitForNetwork(nextTurn_);
        throwIfCancelled();
    }
    CrawledPage page = std::move(*window_.front().page);
    window_.pop_front();
    ++nextToHand_;
    waitingBytes_ -= page.page.text.size();
    // The requests this page made room for go out now, not after it has been scanned.
    startWhatMay();
    work();
    return page;
}

void OrderedCrawl::work() {
    loop_.work();
    if (robots_ != nullptr) {
        robots_->collectFinished();
    }
    collectFinished();
}

void OrderedCrawl::startWhatMay() {
    nextTurn_ = HostPacer::Clock::time_point::max();
    HostPacer& pacer = loop_.pacer();
    while (nextToHand_ + window_.size() < addresses_.size()) {
        const std::string address(addresses_.at(nextToHand_ + window_.size()));
        std::string host = originOf(address);
        if (robots_ != nullptr) {
            const RobotsCache::Verdict verdict = robots_->verdictFor(host, address);
            if (verdict.state == RobotsCache::Verdict::State::Waiting) {
                nextTurn_ = verdict.retryAt;
                return;
            }
            if (verdict.state == RobotsCache::Verdict::State::Disallowed) {
                CrawledPage skipped{CrawledPage::Outcome::Skipped, {}, verdict.reason};
                window_.push_back(Slot{std::move(host), {}, std::move(skipped)});
                continue;
            }
        }
        if (!mayStartAnother(host)) {
            return;
        }
        const auto now = HostPacer::Clock::now();
        if (!pacer.ready(host, now)) {
            nextTurn_ = pacer.readyAt(host);
            return;
        }
        DownloadLease download = loop_.lease();
        download->begin(address, true);
        loop_.start(*download);
        pacer.started(host, now);
        ++runningPerHost_[host];
        running_.push_back(nextToHand_ + window_.size());
        window_.push_back(Slot{std::move(host), std::move(download), std::nullopt});
    }
}

// Pages are requested in list order: one that must wait holds back those after it, so that the
// pages downloaded ahead are always the next ones to be read.
bool OrderedCrawl::mayStartAnother(const std::string& host) const {
    if (window_.empty()) {
        return true; // the page the reader waits for, however large the ones before it were
    }
    std::size_t heldBytes = waitingBytes_;
    for (const std::size_t position : running_) {
        heldBytes += window_[position - nextToHand_].download->bodyBytes();
    }
    const auto perHost = runningPerHost_.find(host);
    return running_.size() < static_cast<std::size_t>(kMaxRequests) &&
           (perHost == runningPerHost_.end() || perHost->second < kMaxRequestsPerHost) &&
           heldBytes < loop_.options().crawlBufferBytes;
}

void OrderedCrawl::collectFinished() {
    for (std::size_t i = 0; i < running_.size();) {
        Slot& slot = slotAt(running_[i]);
        if (!slot.download->finished()) {
            ++i;
            continue;
        }
        CrawledPage crawled;
        try {
            if (auto page = slot.download->takePage()) {
                crawled.page = std::move(*page);
            } else {
                crawled.outcome = CrawledPage::Outcome::NotAPage;
            }
        } catch (const std::exception& failure) {
            crawled.outcome = CrawledPage::Outcome::Failed;
            crawled.failure = failure.what();
        }
        waitingBytes_ += crawled.page.text.size();
        slot.page = std::move(crawled);
        slot.download.reset();
        if (--runningPerHost_[slot.host] == 0) {
            runningPerHost_.erase(slot.host);
        }
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A stop ends every download in flight at once (their leases abort them) and requests nothing more.
void OrderedCrawl::throwIfCancelled() {
    if (cancel_) {
        window_.clear();
        running_.clear();
        runningPerHost_.clear();
        waitingBytes_ = 0;
        throw FetchCancelled();
    }
}

} // namespace lumeno

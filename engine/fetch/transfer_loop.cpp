#include "transfer_loop.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace lumeno {

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

// How long a wait may last: a poll interval, or less when a paced request's turn comes sooner
// (rounded up, so that the turn has come when the wait ends).
std::chrono::milliseconds waitFor(const TransferLoop::Clock::time_point* turn) {
    if (turn == nullptr) {
        return kPollInterval;
    }
    const auto now = TransferLoop::Clock::now();
    if (*turn <= now) {
        return std::chrono::milliseconds(0);
    }
    if (*turn - now >= kPollInterval) {
        return kPollInterval;
    }
    return std::chrono::ceil<std::chrono::milliseconds>(*turn - now);
}

template <typename Element> bool eraseFound(std::vector<Element>& elements, const Element& element) {
    const auto found = std::find(elements.begin(), elements.end(), element);
    if (found == elements.end()) {
        return false;
    }
    elements.erase(found);
    return true;
}

void pool(std::vector<std::unique_ptr<PageDownload>>& idle, PageDownload* download) noexcept {
    // A pool that cannot grow loses the handle, nothing else.
    try {
        idle.emplace_back(download);
    } catch (...) {
        delete download;
    }
}

// The lock let go for libcurl's work and taken again after it, an exception included.
class Unlocked {
public:
    explicit Unlocked(TransferLoop::Lock& held)
        : held_(held) {
        held_.unlock();
    }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;
    Unlocked(Unlocked&&) = delete;
    Unlocked& operator=(Unlocked&&) = delete;
    ~Unlocked() { held_.lock(); }

private:
    TransferLoop::Lock& held_;
};

} // namespace

// The calling thread leads the rounds while this lives; made and ended under the lock. Its end lets
// a waiting thread take the lead.
class TransferLoop::Lead {
public:
    explicit Lead(TransferLoop& loop)
        : loop_(loop) {
        assert(loop_.leader_ == std::thread::id());
        loop_.leader_ = std::this_thread::get_id();
    }
    Lead(const Lead&) = delete;
    Lead& operator=(const Lead&) = delete;
    Lead(Lead&&) = delete;
    Lead& operator=(Lead&&) = delete;
    ~Lead() {
        loop_.leader_ = std::thread::id();
        loop_.roundEnded_.notify_all();
    }

private:
    TransferLoop& loop_;
};

void DownloadReturn::operator()(PageDownload* download) const noexcept {
    loop->giveBack(download);
}

TransferLoop::TransferLoop(FetchOptions options, int maxRequests)
    : options_(std::move(options))
    , maxRequests_(maxRequests) {
    // libcurl queues a transfer over these limits until a connection is free; the loop keeps under
    // them itself, so that what it has started is really on the wire.
    multi_.setOption(CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kMaxRequestsPerHost));
    multi_.setOption(CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(maxRequests_));
    // libcurl keeps four idle connections per transfer it holds at the moment, so in a lull (a page
    // being scanned, few transfers left) it closed connections the next pages would have reused:
    // the idle ones it keeps are as many as may be in flight.
    multi_.setOption(CURLMOPT_MAXCONNECTS, static_cast<long>(maxRequests_));
}

TransferLoop::~TransferLoop() {
    // Every lease has ended and no thread leads: what is left was given back and not settled, or is
    // withdrawn.
    takePending();
}

DownloadLease TransferLoop::lease(const Lock& /*held*/) {
    settleReturned();
    if (idle_.empty()) {
        return DownloadLease(new PageDownload(options_), DownloadReturn{this});
    }
    DownloadLease download(idle_.back().release(), DownloadReturn{this});
    idle_.pop_back();
    return download;
}

bool TransferLoop::mayStart(const Lock& /*held*/, const std::string& host) {
    settleReturned();
    const auto perHost = inFlightPerHost_.find(host);
    return running_.size() < static_cast<std::size_t>(maxRequests_) &&
           (perHost == inFlightPerHost_.end() || perHost->second < kMaxRequestsPerHost);
}

void TransferLoop::start(const Lock& /*held*/, PageDownload& download, const std::string& host) {
    running_.push_back(Running{&download, host});
    ++inFlightPerHost_[host];
    // While a thread leads, the caller included (in the last look of its wait), the download joins
    // libcurl at the start of a leader's round.
    if (leader_ == std::thread::id()) {
        multi_.add(download.easy());
    } else {
        toAdd_.push_back(&download);
        multi_.wakeup();
    }
}

void TransferLoop::waitUntil(Lock& held, const std::function<bool()>& ready, const Clock::time_point* turn) {
    while (!ready()) {
        if (leader_ != std::thread::id()) {
            roundEnded_.wait_for(held, waitFor(turn));
            continue;
        }
        const Lead lead(*this);
        for (;;) {
            takePending();
            round(held);
            if (ready()) {
                return; // another waiter leads from here
            }
            const auto timeout = waitFor(turn);
            const Unlocked unlocked(held);
            multi_.poll(static_cast<int>(timeout.count()));
        }
    }
}

// Only what libcurl holds already: the requests queued in the last look of a wait go out at the next
// wait. Sending them here too had a crawl download further ahead of its reader, holding more pages,
// and no sooner done (bench/crawl).
void TransferLoop::workIfIdle(Lock& held) {
    if (leader_ == std::thread::id()) {
        const Lead lead(*this);
        round(held);
    }
}

void TransferLoop::settle() {
    const Lock held(mutex_);
    settleReturned();
    if (mayTouchMulti()) {
        applyPending();
    }
}

void TransferLoop::wake() noexcept {
    try {
        // Under the lock, so that a thread between asking `ready` and sleeping cannot miss it.
        const std::lock_guard<std::mutex> held(mutex_);
        roundEnded_.notify_all();
    } catch (...) {
        roundEnded_.notify_all(); // a lock that failed: woken at its 100 ms anyway
    }
    multi_.wakeup();
}

void TransferLoop::giveBack(PageDownload* download) noexcept {
    try {
        const std::lock_guard<std::mutex> held(returnedMutex_);
        returned_.push_back(download);
    } catch (...) {
        // Cannot be settled: the handle stays with libcurl, lost, rather than freed under its feet.
        return;
    }
    // A leader polling settles it in its next round, and frees its request for the others.
    multi_.wakeup();
}

bool TransferLoop::mayTouchMulti() const {
    return leader_ == std::thread::id() || leader_ == std::this_thread::get_id();
}

void TransferLoop::settleReturned() {
    std::vector<PageDownload*> returned;
    {
        const std::lock_guard<std::mutex> held(returnedMutex_);
        returned.swap(returned_);
    }
    const bool mayTouch = mayTouchMulti();
    for (PageDownload* download : returned) {
        const auto running = std::find_if(running_.begin(), running_.end(),
                                          [&](const Running& entry) { return entry.download == download; });
        bool inMulti = false;
        if (running != running_.end()) {
            release(running->host);
            running_.erase(running);
            inMulti = !eraseFound(toAdd_, download);
        }
        if (inMulti && !mayTouch) {
            toWithdraw_.push_back(download);
            continue;
        }
        if (inMulti) {
            multi_.remove(download->easy());
        }
        pool(idle_, download);
    }
}

void TransferLoop::applyPending() {
    assert(mayTouchMulti());
    for (PageDownload* download : toAdd_) {
        multi_.add(download->easy());
    }
    toAdd_.clear();
    for (PageDownload* download : toWithdraw_) {
        multi_.remove(download->easy());
        pool(idle_, download);
    }
    toWithdraw_.clear();
}

void TransferLoop::takePending() {
    settleReturned();
    applyPending();
}

void TransferLoop::round(Lock& held) {
    assert(leader_ == std::this_thread::get_id());
    settleReturned();
    // The stall rule judges the moment this round began, once the round has read every byte that had
    // arrived by then: a thread that was slow to run must not take the bytes it had yet to read for
    // bytes the server never sent.
    const auto roundStart = StallWatch::Clock::now();
    {
        const Unlocked unlocked(held);
        multi_.perform();
    }
    endRound(roundStart);
    roundEnded_.notify_all();
}

void TransferLoop::endRound(StallWatch::Clock::time_point roundStart) {
    assert(leader_ == std::this_thread::get_id());
    while (const auto finished = multi_.nextFinished()) {
        void* owner = nullptr;
        curl_easy_getinfo(finished->easy, CURLINFO_PRIVATE, &owner);
        auto* download = static_cast<PageDownload*>(owner);
        const auto running = std::find_if(running_.begin(), running_.end(),
                                          [&](const Running& entry) { return entry.download == download; });
        // One given back meanwhile is no longer counted: it is withdrawn in the next round.
        if (running != running_.end()) {
            finish(static_cast<std::size_t>(running - running_.begin()));
            download->markFinished(finished->result);
        }
    }
    for (std::size_t i = 0; i < running_.size();) {
        PageDownload& download = *running_[i].download;
        // One still queued is not in libcurl's hands yet: nothing of it to judge or read.
        if (std::find(toAdd_.begin(), toAdd_.end(), &download) != toAdd_.end()) {
            ++i;
        } else if (download.stalled(roundStart)) {
            finish(i);
            download.markStalled();
        } else {
            download.publishProgress();
            ++i;
        }
    }
}

void TransferLoop::finish(std::size_t runningIndex) noexcept {
    const Running& entry = running_[runningIndex];
    multi_.remove(entry.download->easy());
    release(entry.host);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(runningIndex));
}

void TransferLoop::release(const std::string& host) noexcept {
    const auto perHost = inFlightPerHost_.find(host);
    if (perHost != inFlightPerHost_.end() && --perHost->second == 0) {
        inFlightPerHost_.erase(perHost);
    }
}

} // namespace lumeno

#include "transfer_loop.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lumeno {

// A thread in waitUntil(): woken alone, by what it may be waiting for. Shared, so that the owner may
// wake it after leaving the lock although the wait may have ended by then.
struct TransferWaiter : std::enable_shared_from_this<TransferWaiter> {
    std::condition_variable woken;
    bool poked = false;
    std::vector<std::string> watching; // the origins it watches, each once
    std::optional<std::list<TransferWaiter*>::iterator> wantsRequest;
    bool offered = false; // woken for a free request it has not yet asked for
};

namespace {

// How often the stall rule is judged and the bytes of running downloads published: the old poll's
// interval, so that a stall is named as soon as before.
constexpr std::chrono::milliseconds kJudgeEvery{100};
// A waiting thread asks its `ready` again at least this often: what it waits for wakes it, and this
// only bounds what a wake-up lost to a fault of ours would cost.
constexpr std::chrono::milliseconds kAskAgainAtLeast{250};
constexpr int kEventsPerRound = 256;

// The waiter of the calling thread while it waits on a loop, for what the wait's `ready` asks.
struct CurrentWait {
    const TransferLoop* loop = nullptr;
    TransferWaiter* waiter = nullptr;
};
thread_local CurrentWait currentWait;

void pool(std::vector<std::unique_ptr<PageDownload>>& idle, PageDownload* download) noexcept {
    // A pool that cannot grow loses the handle, nothing else.
    try {
        idle.emplace_back(download);
    } catch (...) {
        delete download;
    }
}

int descriptorOrThrow(int descriptor, const char* what) {
    if (descriptor < 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
    return descriptor;
}

} // namespace

void DownloadReturn::operator()(PageDownload* download) const noexcept {
    loop->giveBack(download);
}

TransferLoop::TransferLoop(FetchOptions options, TransferWidth width, Ended ended)
    : options_(std::move(options))
    , width_(width)
    , ended_(std::move(ended)) {
    // libcurl keeps four idle connections per transfer it holds at the moment, so in a lull (a page
    // being scanned, few transfers left) it closed connections the next pages would have reused:
    // the idle ones it keeps are as many as may be in flight.
    multi_.setOption(CURLMOPT_MAXCONNECTS, static_cast<long>(width_.inAll));
    // libcurl queues a transfer over these limits until a connection is free; the loop keeps under
    // them itself, so that what it has started is really on the wire. The open connections are those
    // in use and the idle ones kept: capped at the width alone, a wide run closed the idle connection
    // of a site whose index had just arrived to open another site's, and its pages then opened one
    // again (a third more TLS handshakes over 2,000 sites).
    multi_.setOption(CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(width_.perOrigin));
    multi_.setOption(CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(width_.inAll) * 2);
    multi_.setOption(CURLMOPT_SOCKETFUNCTION, &TransferLoop::onSocket);
    multi_.setOption(CURLMOPT_SOCKETDATA, this);
    multi_.setOption(CURLMOPT_TIMERFUNCTION, &TransferLoop::onTimer);
    multi_.setOption(CURLMOPT_TIMERDATA, this);
    epoll_ = descriptorOrThrow(epoll_create1(EPOLL_CLOEXEC), "epoll_create1");
    wakeUp_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeUp_ < 0) {
        ::close(epoll_);
        descriptorOrThrow(wakeUp_, "eventfd");
    }
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = wakeUp_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeUp_, &watch);
    owner_ = std::thread([this] { own(); });
}

TransferLoop::~TransferLoop() {
    {
        const Lock held(mutex_);
        ending_ = true;
    }
    wakeOwner();
    owner_.join();
    // Every lease has ended: what is left was given back and not settled.
    {
        const Lock held(mutex_);
        takeQueued(held);
    }
    ::close(epoll_);
    epoll_ = -1;
    ::close(wakeUp_);
    wakeUp_ = -1;
}

DownloadLease TransferLoop::lease(const Lock& /*held*/) {
    if (idle_.empty()) {
        return DownloadLease(new PageDownload(options_), DownloadReturn{this});
    }
    DownloadLease download(idle_.back().release(), DownloadReturn{this});
    idle_.pop_back();
    return download;
}

bool TransferLoop::mayStart(const Lock& held, const std::string& origin) {
    if (running_.size() + offered_ >= static_cast<std::size_t>(width_.inAll)) {
        if (currentWait.loop == this && !currentWait.waiter->wantsRequest) {
            currentWait.waiter->wantsRequest = wantRequest_.insert(wantRequest_.end(), currentWait.waiter);
        }
        return false;
    }
    const auto perOrigin = inFlightPerOrigin_.find(origin);
    if (perOrigin != inFlightPerOrigin_.end() && perOrigin->second >= width_.perOrigin) {
        watchOrigin(held, origin);
        return false;
    }
    return true;
}

void TransferLoop::start(const Lock& /*held*/, PageDownload& download, const std::string& origin) {
    running_.emplace(&download, Running{origin, std::this_thread::get_id(), false});
    ++inFlightPerOrigin_[origin];
    toAdd_.push_back(&download);
    wakeOwner();
}

void TransferLoop::waitUntil(Lock& held, const std::function<bool()>& ready, const Clock::time_point* turn) {
    const auto shared = std::make_shared<TransferWaiter>();
    TransferWaiter& self = *shared;
    const CurrentWait outer = currentWait;
    currentWait = {this, &self};
    waiting_[std::this_thread::get_id()] = &self;
    // Under the lock, however the wait ends (`ready` may throw).
    class Leave {
    public:
        Leave(TransferLoop& loop, TransferWaiter& waiter, CurrentWait outer)
            : loop_(loop)
            , waiter_(waiter)
            , outer_(outer) {}
        Leave(const Leave&) = delete;
        Leave& operator=(const Leave&) = delete;
        Leave(Leave&&) = delete;
        Leave& operator=(Leave&&) = delete;
        ~Leave() {
            loop_.leave(waiter_);
            currentWait = outer_;
        }

    private:
        TransferLoop& loop_;
        TransferWaiter& waiter_;
        CurrentWait outer_;
    } const leaving(*this, self, outer);
    for (;;) {
        self.poked = false;
        takeOffer(self);
        if (self.wantsRequest) {
            wantRequest_.erase(*self.wantsRequest);
            self.wantsRequest.reset();
        }
        const bool done = ready();
        // A request this thread was woken for and did not take goes to the next thread waiting.
        offerFreeRequest();
        if (done) {
            return;
        }
        auto until = Clock::now() + kAskAgainAtLeast;
        if (turn != nullptr && *turn < until) {
            until = *turn;
        }
        self.woken.wait_until(held, until, [&] { return self.poked; });
    }
}

void TransferLoop::watchOrigin(const Lock& /*held*/, const std::string& origin) {
    if (currentWait.loop != this) {
        return;
    }
    TransferWaiter& waiter = *currentWait.waiter;
    if (std::find(waiter.watching.begin(), waiter.watching.end(), origin) == waiter.watching.end()) {
        waiter.watching.push_back(origin);
        watchers_[origin].push_back(&waiter);
    }
}

void TransferLoop::originChanged(const Lock& /*held*/, const std::string& origin) {
    wakeWatchers(origin);
}

void TransferLoop::wakeWatchers(const std::string& origin) {
    const auto found = watchers_.find(origin);
    if (found == watchers_.end()) {
        return;
    }
    for (TransferWaiter* waiter : found->second) {
        std::erase(waiter->watching, origin);
        poke(waiter);
    }
    watchers_.erase(found);
}

void TransferLoop::settle() noexcept {
    wakeOwner();
}

void TransferLoop::wake() noexcept {
    try {
        const Lock held(mutex_);
        for (const auto& [thread, waiter] : waiting_) {
            poke(waiter);
        }
    } catch (...) {
        // A lock that failed: every waiter asks again within kAskAgainAtLeast anyway.
    }
    wakeOwner();
}

void TransferLoop::giveBack(PageDownload* download) noexcept {
    try {
        const std::lock_guard<std::mutex> held(returnedMutex_);
        returned_.push_back(download);
    } catch (...) {
        // Cannot be settled: the handle stays with libcurl, lost, rather than freed under its feet.
        return;
    }
    wakeOwner();
}

void TransferLoop::wakeOwner() const noexcept {
    const std::uint64_t one = 1;
    // Full only after 2^64 - 2 wake-ups unread: the owner is awake then anyway.
    [[maybe_unused]] const auto written = ::write(wakeUp_, &one, sizeof one);
}

void TransferLoop::own() {
    std::array<epoll_event, kEventsPerRound> events{};
    auto nextJudgement = Clock::now() + kJudgeEvery;
    bool anyRunning = false;
    for (;;) {
        const int count =
            epoll_wait(epoll_, events.data(), kEventsPerRound, waitMilliseconds(anyRunning, nextJudgement));
        // The stall rule judges the moment this round began, once the round has read every byte that
        // had arrived by then: a thread that was slow to run must not take the bytes it had yet to
        // read for bytes the server never sent.
        const auto roundStart = Clock::now();
        for (int i = 0; i < count; ++i) {
            const epoll_event& event = events[static_cast<std::size_t>(i)];
            if (event.data.fd == wakeUp_) {
                std::uint64_t wakeUps = 0;
                [[maybe_unused]] const auto read = ::read(wakeUp_, &wakeUps, sizeof wakeUps);
                continue;
            }
            int ready = 0;
            if ((event.events & EPOLLIN) != 0U) {
                ready |= CURL_CSELECT_IN;
            }
            if ((event.events & EPOLLOUT) != 0U) {
                ready |= CURL_CSELECT_OUT;
            }
            if ((event.events & (EPOLLERR | EPOLLHUP)) != 0U) {
                ready |= CURL_CSELECT_ERR;
            }
            multi_.socketAction(event.data.fd, ready);
        }
        if (timerDue_ && *timerDue_ <= Clock::now()) {
            timerDue_.reset();
            multi_.socketAction(CURL_SOCKET_TIMEOUT, 0);
        }
        const bool judge = roundStart >= nextJudgement;
        if (judge) {
            nextJudgement = roundStart + kJudgeEvery;
        }
        // The lock once a round, as briefly as may be: hundreds of tasks take it too. The threads it
        // wakes are woken after it is left, so that they do not wake only to wait for it.
        std::vector<std::shared_ptr<TransferWaiter>> poked;
        bool ending = false;
        {
            const Lock held(mutex_);
            owning_ = true;
            endRound(held, roundStart, judge);
            ending = ending_;
            if (!ending) {
                anyRunning = takeQueued(held);
            }
            owning_ = false;
            poked.swap(pokedByOwner_);
        }
        for (const auto& waiter : poked) {
            waiter->woken.notify_one();
        }
        if (ending) {
            return;
        }
    }
}

bool TransferLoop::takeQueued(const Lock& /*held*/) {
    std::vector<PageDownload*> returned;
    {
        const std::lock_guard<std::mutex> held(returnedMutex_);
        returned.swap(returned_);
    }
    for (PageDownload* download : returned) {
        const auto running = running_.find(download);
        if (running != running_.end()) {
            const bool inMulti = running->second.inMulti;
            if (!inMulti) {
                std::erase(toAdd_, download);
            }
            const std::string origin = std::move(running->second.origin);
            running_.erase(running);
            release(origin);
            if (inMulti) {
                multi_.remove(download->easy());
            }
        }
        // One that had finished has left libcurl already.
        pool(idle_, download);
    }
    for (PageDownload* download : toAdd_) {
        Running& running = running_.at(download);
        try {
            multi_.add(download->easy());
            running.inMulti = true;
        } catch (const curl::Error& refused) {
            download->markUnstarted(refused.what());
            finish(download, false, CURLE_OK);
        }
    }
    toAdd_.clear();
    return !running_.empty();
}

void TransferLoop::endRound(const Lock& /*held*/, Clock::time_point roundStart, bool judgeStalls) {
    while (const auto finished = multi_.nextFinished()) {
        void* owner = nullptr;
        curl_easy_getinfo(finished->easy, CURLINFO_PRIVATE, &owner);
        auto* download = static_cast<PageDownload*>(owner);
        multi_.remove(download->easy());
        finish(download, false, finished->result);
    }
    if (judgeStalls) {
        std::vector<PageDownload*> stalled;
        for (auto& [download, running] : running_) {
            // One still queued is not in libcurl's hands yet: nothing of it to judge or read.
            if (!running.inMulti) {
                continue;
            }
            if (download->stalled(roundStart)) {
                stalled.push_back(download);
            } else {
                download->publishProgress();
            }
        }
        for (PageDownload* download : stalled) {
            multi_.remove(download->easy());
            finish(download, true, CURLE_OK);
        }
    }
}

int TransferLoop::waitMilliseconds(bool anyRunning, Clock::time_point nextJudgement) const {
    auto until = anyRunning ? nextJudgement : Clock::time_point::max();
    if (timerDue_ && *timerDue_ < until) {
        until = *timerDue_;
    }
    if (until == Clock::time_point::max()) {
        return -1; // nothing to do until a task hands over a request
    }
    const auto now = Clock::now();
    return until <= now ? 0 : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
}

int TransferLoop::onSocket(CURL* /*easy*/, curl_socket_t socket, int what, void* self, void* /*socketData*/) noexcept {
    const auto& loop = *static_cast<TransferLoop*>(self);
    if (loop.epoll_ < 0) {
        return 0; // the loop's end: libcurl closes its cached connections
    }
    if (what == CURL_POLL_REMOVE) {
        epoll_ctl(loop.epoll_, EPOLL_CTL_DEL, socket, nullptr);
        return 0;
    }
    epoll_event watch{};
    watch.data.fd = socket;
    if ((what & CURL_POLL_IN) != 0) {
        watch.events |= EPOLLIN;
    }
    if ((what & CURL_POLL_OUT) != 0) {
        watch.events |= EPOLLOUT;
    }
    if (epoll_ctl(loop.epoll_, EPOLL_CTL_MOD, socket, &watch) != 0 && errno == ENOENT) {
        epoll_ctl(loop.epoll_, EPOLL_CTL_ADD, socket, &watch);
    }
    return 0;
}

int TransferLoop::onTimer(CURLM* /*multi*/, long timeoutMs, void* self) noexcept {
    auto& loop = *static_cast<TransferLoop*>(self);
    if (timeoutMs < 0) {
        loop.timerDue_.reset();
    } else {
        loop.timerDue_ = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
}

void TransferLoop::finish(PageDownload* download, bool stalled, CURLcode result) {
    const auto running = running_.find(download);
    // One given back meanwhile is no longer counted: it is settled with the others given back.
    if (running == running_.end()) {
        return;
    }
    const Running entry = std::move(running->second);
    running_.erase(running);
    if (stalled) {
        download->markStalled();
    } else if (!download->finished()) {
        download->markFinished(result);
    }
    if (ended_) {
        ended_(entry.origin, download->timedOut());
    }
    release(entry.origin);
    if (const auto starter = waiting_.find(entry.starter); starter != waiting_.end()) {
        poke(starter->second);
    }
}

void TransferLoop::release(const std::string& origin) {
    const auto perOrigin = inFlightPerOrigin_.find(origin);
    if (perOrigin != inFlightPerOrigin_.end() && --perOrigin->second == 0) {
        inFlightPerOrigin_.erase(perOrigin);
    }
    wakeWatchers(origin);
    offerFreeRequest();
}

void TransferLoop::poke(TransferWaiter* waiter) {
    waiter->poked = true;
    if (owning_) {
        pokedByOwner_.push_back(waiter->shared_from_this());
    } else {
        waiter->woken.notify_one();
    }
}

// One waiting thread woken for each request free, the longest waiting first.
void TransferLoop::offerFreeRequest() {
    const std::size_t taken = running_.size() + offered_;
    std::size_t free =
        taken < static_cast<std::size_t>(width_.inAll) ? static_cast<std::size_t>(width_.inAll) - taken : 0;
    while (free > 0 && !wantRequest_.empty()) {
        TransferWaiter* waiter = wantRequest_.front();
        wantRequest_.pop_front();
        waiter->wantsRequest.reset();
        waiter->offered = true;
        ++offered_;
        poke(waiter);
        --free;
    }
}

void TransferLoop::takeOffer(TransferWaiter& waiter) {
    if (waiter.offered) {
        waiter.offered = false;
        --offered_;
    }
}

void TransferLoop::leave(TransferWaiter& waiter) {
    takeOffer(waiter);
    for (const std::string& origin : waiter.watching) {
        const auto found = watchers_.find(origin);
        if (found != watchers_.end()) {
            std::erase(found->second, &waiter);
            if (found->second.empty()) {
                watchers_.erase(found);
            }
        }
    }
    waiter.watching.clear();
    if (waiter.wantsRequest) {
        wantRequest_.erase(*waiter.wantsRequest);
        waiter.wantsRequest.reset();
    }
    waiting_.erase(std::this_thread::get_id());
}

} // namespace lumeno

#pragma once

#include "curl_handles.h"
#include "fetch_options.h"
#include "page_download.h"
#include "transfer_width.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace lumeno {

class TransferLoop;
struct TransferWaiter;

// Gives a download back to its loop, which aborts it if it still runs and pools it. Never waits for
// the loop's lock, so a lease may end anywhere, the lock held or not.
struct DownloadReturn {
    TransferLoop* loop = nullptr;
    void operator()(PageDownload* download) const noexcept;
};
using DownloadLease = std::unique_ptr<PageDownload, DownloadReturn>;

// Runs every download through one multi handle, so that they share its connections (per origin and
// across origins, over HTTP/2 multiplexing where the server offers it) and its width: at most
// TransferWidth::perOrigin requests in flight to one origin and TransferWidth::inAll in all, counted
// over every download of the loop, whoever started it. It only moves transfers: the pace of each
// origin, robots.txt and the origins given up stand beside it (SharedDownloads).
//
// One thread of the loop's own, its owner, runs libcurl: the multi handle and every easy handle in
// it are its alone, driven by their sockets (curl_multi_socket_action over epoll, as curl's
// hiperfifo example and MPD's event loop do), so that a round costs what the ready sockets cost, not
// a look at every transfer. Tasks hand it requests (start()) and take back finished downloads;
// nothing waits for a task.
//
// Who touches what:
// - The loop's bookkeeping (the pool, the requests counted per origin, the queues to and from the
//   owner, the waiting threads) is under the loop's lock. The owner takes it once a round, after
//   libcurl's work, never across it: every callback of libcurl (the bodies, the judge of connected
//   addresses, the socket and timer callbacks) runs on the owner without it; the threads the owner
//   wakes in that turn are woken once it has left the lock, so that they do not wake to wait for it.
// - A running download's body and byte counts are written by those callbacks; the owner publishes
//   under the lock what others may read while it runs (finished(), bodyBytes()), and the rest is
//   read once it has finished and left the multi handle.
// - A task waits in waitUntil() on a condition of its own, woken when something it may be waiting
//   for happens: a download it started ends, an origin it watches changes, a request becomes free
//   while it waits for one, a wake(). A wide run's hundreds of waiting tasks are not all woken for
//   every page that arrives, and a request that becomes free is offered to one waiting thread
//   alone: it is held for that thread until it has asked (the longest waiting first), so that no
//   other thread is woken for a request already taken.
// So nothing that takes the loop's lock (a stop's wake() above all) waits for libcurl.
class TransferLoop {
public:
    using Lock = std::unique_lock<std::mutex>;
    using Clock = std::chrono::steady_clock;
    // Told, under the lock on the owner's thread, of every download that libcurl or the stall rule
    // ended (not of those given back before): its origin, and whether it took too long.
    using Ended = std::function<void(const std::string& origin, bool timedOut)>;

    TransferLoop(FetchOptions options, TransferWidth width, Ended ended = {});
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;
    TransferLoop(TransferLoop&&) = delete;
    TransferLoop& operator=(TransferLoop&&) = delete;
    ~TransferLoop();

    const FetchOptions& options() const { return options_; }
    TransferWidth width() const { return width_; }

    // The loop's lock, which the calls taking a Lock want held. A download's finished() and
    // bodyBytes() are read under it while the download runs.
    Lock lock() { return Lock(mutex_); }

    // A download from the pool, or a new one.
    DownloadLease lease(const Lock& held);
    // Whether one more request to `origin` (originOf()) stays within the width, the requests offered
    // to other waiting threads counted as taken. When it does not, a thread asking within
    // waitUntil() is woken once a request that would let it has ended.
    bool mayStart(const Lock& held, const std::string& origin);
    // Hands the download, begun, to the owner, counted against `origin`. The caller has asked
    // mayStart(). The calling thread is woken when it ends, if it waits then.
    void start(const Lock& held, PageDownload& download, const std::string& origin);

    // Sleeps until `ready()`, asked under the lock, is true: returns at once when it already is.
    // `ready` should include the caller's cancel flag; a wake() makes it be asked at once. `turn`,
    // when given, is read after each asking: `ready` is asked again no later than then (the moment
    // a request held back by its origin's pace may start).
    void waitUntil(Lock& held, const std::function<bool()>& ready, const Clock::time_point* turn = nullptr);
    // Within waitUntil()'s `ready`: the wait ends when something happens on `origin` (a download of
    // it ends, or originChanged()).
    void watchOrigin(const Lock& held, const std::string& origin);
    // Wakes the threads watching `origin`.
    void originChanged(const Lock& held, const std::string& origin);

    // Any thread: the downloads given back so far are aborted soon by the owner, their connections
    // closed, rather than whenever it next wakes. Does not wait for it.
    void settle() noexcept;
    // Any thread: every waiting thread asks its `ready` again now.
    void wake() noexcept;

private:
    friend struct DownloadReturn;
    struct Running {
        std::string origin;
        std::thread::id starter;
        bool inMulti = false; // the owner has handed it to libcurl
    };

    void giveBack(PageDownload* download) noexcept;
    void wakeOwner() const noexcept;
    // The owner's loop, and its parts.
    void own();
    // Under the lock: what was started and given back since the last round. Whether any runs.
    bool takeQueued(const Lock& held);
    // Under the lock: what libcurl ended, and with `judgeStalls` the stall rule and the published
    // progress.
    void endRound(const Lock& held, Clock::time_point roundStart, bool judgeStalls);
    int waitMilliseconds(bool anyRunning, Clock::time_point nextJudgement) const;
    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData) noexcept;
    static int onTimer(CURLM* multi, long timeoutMs, void* self) noexcept;
    // Under the lock.
    void finish(PageDownload* download, bool stalled, CURLcode result);
    void release(const std::string& origin);
    void wakeWatchers(const std::string& origin);
    void poke(TransferWaiter* waiter);
    void offerFreeRequest();
    void takeOffer(TransferWaiter& waiter);
    void leave(TransferWaiter& waiter);

    FetchOptions options_;
    const TransferWidth width_;
    const Ended ended_;
    // Lock order: the loop's lock, then returnedMutex_; never the other way round, and no other lock
    // under it. libcurl's work (and so every callback) never runs under it. A task's own locks are
    // not held while it is taken: a stop leaves the engine's run-state lock before it wakes the loop.
    std::mutex mutex_;
    // Destroyed after the downloads: an easy handle must leave the multi handle before it ends.
    curl::Multi multi_;
    std::vector<std::unique_ptr<PageDownload>> idle_;
    // Counted as in flight from start() until libcurl ends the transfer or it is given back.
    std::unordered_map<PageDownload*, Running> running_;
    std::unordered_map<std::string, int> inFlightPerOrigin_;
    std::vector<PageDownload*> toAdd_; // started, not yet handed to libcurl
    // The threads in waitUntil(), by thread; those watching an origin; those waiting for a free request.
    std::unordered_map<std::thread::id, TransferWaiter*> waiting_;
    std::unordered_map<std::string, std::vector<TransferWaiter*>> watchers_;
    std::list<TransferWaiter*> wantRequest_;
    std::size_t offered_ = 0; // requests free, each offered to a waiting thread that has not yet asked
    // While the owner holds the lock for its round: the threads it pokes, woken once it has left it.
    bool owning_ = false;
    std::vector<std::shared_ptr<TransferWaiter>> pokedByOwner_;
    bool ending_ = false;
    // Given back and not yet settled. Taken alone by a lease's end (which may come with the loop's
    // lock held or not); nothing is taken under it.
    std::mutex returnedMutex_;
    std::vector<PageDownload*> returned_;

    // The owner's own, touched by no other thread (but the wake-up descriptor, written by any).
    int epoll_ = -1;
    int wakeUp_ = -1;
    std::optional<Clock::time_point> timerDue_;
    std::thread owner_; // last: started once everything above exists, joined first
};

} // namespace lumeno

#pragma once

#include "curl_handles.h"
#include "fetch_options.h"
#include "page_download.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumeno {

// Requests in flight at once: per host, as browsers keep it, and in all (the default of a loop).
constexpr int kMaxRequestsPerHost = 6;
constexpr int kMaxRequests = 24;

class TransferLoop;

// Gives a download back to its loop, which aborts it if it still runs and pools it. Never waits for
// the loop's lock, so a lease may end anywhere, the lock held or not.
struct DownloadReturn {
    TransferLoop* loop = nullptr;
    void operator()(PageDownload* download) const noexcept;
};
using DownloadLease = std::unique_ptr<PageDownload, DownloadReturn>;

// Runs every download through one multi handle, so that they share its connections (per host and
// across hosts, over HTTP/2 multiplexing where the server offers it) and its limits: at most
// kMaxRequestsPerHost requests in flight per host and `maxRequests` in all, counted over every
// download of the loop, whoever started it. It only moves transfers: the pace of each host and
// robots.txt stand beside it (SharedDownloads).
//
// Several threads may share a loop (the command line's tasks do; the window's one task has it to
// itself). There is no thread of the loop's own: whichever thread waits for its downloads leads the
// rounds of the multi handle (perform, then poll for at most 100 ms) while the others sleep until a
// round has ended; when the leader's wait is over it hands the lead to one of them.
//
// Who touches what:
// - The loop's bookkeeping (the pool, the requests counted per host, the queues below, who leads)
//   is under the loop's lock.
// - The multi handle and every easy handle in it belong to the leader, which runs libcurl without
//   the lock: perform, and so every callback of libcurl (the bodies, their decoding, the judge of
//   connected addresses), and poll. While no thread leads, a thread holding the lock may touch
//   them. A download started while a thread leads (the leader's own too, in the last look of its
//   wait), or given back while another thread leads, is queued for a leader's round, and the poll
//   woken.
// - A running download's body and byte counts are written by those callbacks, on the leader; the
//   leader publishes under the lock what the others may read while it runs (finished(),
//   bodyBytes()), and the rest is read once it has finished and left the multi handle.
// So nothing that takes the loop's lock (a stop's wake() and settle() above all) waits for libcurl.
class TransferLoop {
public:
    using Lock = std::unique_lock<std::mutex>;
    using Clock = std::chrono::steady_clock;

    explicit TransferLoop(FetchOptions options, int maxRequests = kMaxRequests);
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;
    TransferLoop(TransferLoop&&) = delete;
    TransferLoop& operator=(TransferLoop&&) = delete;
    ~TransferLoop();

    const FetchOptions& options() const { return options_; }

    // The loop's lock, which the calls taking a Lock want held. A download's finished() and
    // bodyBytes() are read under it while the download runs.
    Lock lock() { return Lock(mutex_); }

    // A download from the pool, or a new one.
    DownloadLease lease(const Lock& held);
    // Whether one more request to `host` (its origin, originOf()) stays within the limits.
    bool mayStart(const Lock& held, const std::string& host);
    // Hands the download, begun, to libcurl, counted against `host`. The caller has asked mayStart().
    void start(const Lock& held, PageDownload& download, const std::string& host);

    // Moves the transfers until `ready()`, asked under the lock, is true: returns at once when it
    // already is. `ready` should include the caller's cancel flag; a wake() makes it be asked soon.
    // `turn`, when given, is read after each asking: `ready` is asked again no later than then (the
    // moment a request held back by its host's pace may start).
    void waitUntil(Lock& held, const std::function<bool()>& ready, const Clock::time_point* turn = nullptr);
    // Sends what was started when no thread leads the rounds, without waiting: the requests go out
    // now rather than at the next wait. The caller leads for that one round.
    void workIfIdle(Lock& held);

    // Without the lock: the downloads given back so far are aborted now, their connections closed,
    // rather than at the loop's next use. For a stop, after which the loop may be left alone.
    void settle();

    // Any thread: every waiting thread asks its `ready` again now, not at its next poll.
    void wake() noexcept;

private:
    friend struct DownloadReturn;
    class Lead;
    struct Running {
        PageDownload* download;
        std::string host;
    };

    void giveBack(PageDownload* download) noexcept;
    // Under the lock: whether the calling thread may touch the multi handle now (it leads, or
    // nobody does).
    bool mayTouchMulti() const;
    // Under the lock: the downloads given back since, their requests no longer counted, out of
    // libcurl's hands and pooled (or left to the leader, when another thread leads).
    void settleReturned();
    // Under the lock, by a thread that may touch the multi handle: what was started or abandoned
    // while a thread led.
    void applyPending();
    // Both of the above.
    void takePending();
    // Leader only, called and returning with the lock held: one round of libcurl's work, run without it.
    void round(Lock& held);
    // Leader only, under the lock, after libcurl's work: the finished and the stalled taken out of
    // the multi handle, and what the others may read of those still running.
    void endRound(StallWatch::Clock::time_point roundStart);
    void finish(std::size_t runningIndex) noexcept;
    void release(const std::string& host) noexcept;

    FetchOptions options_;
    const int maxRequests_;
    // Lock order: the loop's lock, then returnedMutex_; never the other way round, and no other lock
    // under it. libcurl's work (perform and poll, and so every callback) never runs under it. A
    // task's own locks are not held while it is taken: a stop leaves the engine's run-state lock
    // before it wakes the loop.
    std::mutex mutex_;
    std::condition_variable roundEnded_;
    // The thread running the rounds, which may be in libcurl without the lock; none when no thread
    // leads. Set and cleared under the lock, by that thread.
    std::thread::id leader_;
    // Destroyed after the downloads: an easy handle must leave the multi handle before it ends.
    curl::Multi multi_;
    std::vector<std::unique_ptr<PageDownload>> idle_;
    // Counted as in flight from start() until libcurl ends the transfer or it is given back.
    std::vector<Running> running_;
    std::vector<PageDownload*> toAdd_;      // started while a thread led
    std::vector<PageDownload*> toWithdraw_; // given back while another thread led: still in libcurl's hands
    std::map<std::string, int> inFlightPerHost_;
    // Given back and not yet settled. Taken alone by a lease's end (which may come with the loop's
    // lock held or not), or under the loop's lock; nothing is taken under it.
    std::mutex returnedMutex_;
    std::vector<PageDownload*> returned_;
};

} // namespace lumeno

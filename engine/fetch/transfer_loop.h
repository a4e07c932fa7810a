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
// itself). Its state lives under one lock. There is no thread of the loop's own: whichever thread
// waits for its downloads leads the rounds of the multi handle (perform, then poll for at most
// 100 ms) while the others sleep until a round has ended; when the leader's wait is over it hands
// the lead to one of them. The leader polls without the lock, so a thread that starts or abandons
// a download meanwhile leaves it to the leader and wakes the poll.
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

    // The loop's lock, which the calls taking a Lock want held. A download's state (finished(),
    // bodyBytes()) is read under it while the download runs.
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
    // now rather than at the next wait.
    void workIfIdle(const Lock& held);

    // Without the lock: the downloads given back so far are aborted now, their connections closed,
    // rather than at the loop's next use. For a stop, after which the loop may be left alone.
    void settle();

    // Any thread: every waiting thread asks its `ready` again now, not at its next poll.
    void wake() noexcept;

private:
    friend struct DownloadReturn;
    struct Running {
        PageDownload* download;
        std::string host;
    };

    void giveBack(PageDownload* download) noexcept;
    // Under the lock: the downloads given back since, their requests no longer counted, out of
    // libcurl's hands and pooled (or left to the leader, when another thread leads and may poll).
    void settleReturned(bool mayTouchMulti);
    // Leader only, under the lock: what was started or abandoned during the poll, then a round of
    // libcurl's work and the stall rule.
    void applyPending();
    void work();
    void finish(std::size_t runningIndex) noexcept;
    void release(const std::string& host) noexcept;

    FetchOptions options_;
    const int maxRequests_;
    std::mutex mutex_;
    std::condition_variable roundEnded_;
    bool leading_ = false; // a thread runs the rounds, and may be polling without the lock
    // Destroyed after the downloads: an easy handle must leave the multi handle before it ends.
    curl::Multi multi_;
    std::vector<std::unique_ptr<PageDownload>> idle_;
    // Counted as in flight from start() until libcurl ends the transfer or it is given back.
    std::vector<Running> running_;
    std::vector<PageDownload*> toAdd_;      // started while the leader polled
    std::vector<PageDownload*> toWithdraw_; // given back while the leader polled: still in libcurl's hands
    std::map<std::string, int> inFlightPerHost_;
    // Given back and not yet settled, under a lock of their own.
    std::mutex returnedMutex_;
    std::vector<PageDownload*> returned_;
};

} // namespace lumeno

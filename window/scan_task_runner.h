#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumeno {

class ScanEngine;
struct ScanRequest;

// Runs scan tasks on one worker thread, so that the window keeps answering while a task downloads
// and walks a page. It owns the thread and joins it; whether a press starts or stops a task is the
// engine's decision.
class ScanTaskRunner {
public:
    explicit ScanTaskRunner(ScanEngine& engine);
    // Asks a running task to stop as a closing window does, and waits for it.
    ~ScanTaskRunner();
    ScanTaskRunner(const ScanTaskRunner&) = delete;
    ScanTaskRunner& operator=(const ScanTaskRunner&) = delete;
    ScanTaskRunner(ScanTaskRunner&&) = delete;
    ScanTaskRunner& operator=(ScanTaskRunner&&) = delete;

    // The scan command as the user gives it, with what the window holds at the press. True when it
    // started a task. User-interface thread.
    bool press(const ScanRequest& request);

    // True while a task has not yet returned to Idle; once it has, it writes nothing more.
    bool taskRunning() const;

    // True when no task runs, or the running one ended within `limit`.
    bool waitForTaskEnd(std::chrono::milliseconds limit);

private:
    ScanEngine& engine_;
    std::mutex endMutex_; // lock order: alone, nothing taken under it
    std::condition_variable ended_;
    bool workerBusy_ = false; // guarded by endMutex_
    std::thread worker_;
};

} // namespace lumeno

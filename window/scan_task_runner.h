#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumeno {

class ScanEngine;

// Runs scan tasks on one worker thread, so that the window keeps answering while a task downloads
// and walks a page. It owns the thread and joins it.
//
// A press (the button, or Enter in the address box) starts a task when none runs, and otherwise
// only asks the running one to stop: at no moment can a second task begin beside the first.
class ScanTaskRunner {
public:
    explicit ScanTaskRunner(ScanEngine& engine);
    // Asks a running task to stop as a closing window does, and waits for it.
    ~ScanTaskRunner();
    ScanTaskRunner(const ScanTaskRunner&) = delete;
    ScanTaskRunner& operator=(const ScanTaskRunner&) = delete;
    ScanTaskRunner(ScanTaskRunner&&) = delete;
    ScanTaskRunner& operator=(ScanTaskRunner&&) = delete;

    // The scan command as the user gives it. User-interface thread.
    void press();

    bool taskRunning() const { return running_; }

    // True when no task runs, or the running one ended within `limit`.
    bool waitForTaskEnd(std::chrono::milliseconds limit);

private:
    ScanEngine& engine_;
    // Set by the user-interface thread before a task starts, cleared by the worker when it has ended.
    std::atomic<bool> running_{false};
    std::mutex endMutex_;
    std::condition_variable ended_;
    std::thread worker_;
};

} // namespace lumeno

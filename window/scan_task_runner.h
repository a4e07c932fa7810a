#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace lumeno {

class ScanEngine;

// Runs scan tasks on one worker thread, so that the window keeps answering while a task downloads
// and walks a page. It owns the thread and joins it.
//
// A press (the button, or Enter in the address box) starts a task when none runs, and otherwise
// only asks the running one to stop: at no moment can a second task begin beside the first.
class ScanTaskRunner {
public:
    // `taskEnded` runs on the worker thread after each task.
    ScanTaskRunner(ScanEngine& engine, std::function<void()> taskEnded);
    // Asks a running task to stop as a closing window does, and waits for it.
    ~ScanTaskRunner();
    ScanTaskRunner(const ScanTaskRunner&) = delete;
    ScanTaskRunner& operator=(const ScanTaskRunner&) = delete;

    // The scan command as the user gives it. User-interface thread.
    void press();

    bool taskRunning() const { return running_; }

    // True when no task runs, or the running one ended within `limit`.
    bool waitForTaskEnd(std::chrono::milliseconds limit);

private:
    ScanEngine& engine_;
    std::function<void()> taskEnded_;
    // Set by the user-interface thread before a task starts, cleared by the worker when it has ended.
    std::atomic<bool> running_{false};
    std::unique_ptr<QThread> worker_;
};

} // namespace lumeno

#include "scan_task_runner.h"

#include "scan_engine.h"

namespace lumeno {

ScanTaskRunner::ScanTaskRunner(ScanEngine& engine)
    : engine_(engine) {}

ScanTaskRunner::~ScanTaskRunner() {
    if (worker_.joinable()) {
        if (running_) {
            engine_.requestCloseStop();
        }
        worker_.join();
    }
}

void ScanTaskRunner::press() {
    if (running_) {
        // Running or Stopping: the press asks for a stop. While the task unwinds or is just ending
        // the engine refuses, and the press is dropped rather than starting a task beside it.
        engine_.requestStop();
        return;
    }
    if (worker_.joinable()) {
        worker_.join(); // the last task has ended; its thread is at most returning
    }
    // The task's first step happens here, before the press returns: from now on the caption reads
    // "终止任务", so the next press is a stop even if the worker has not begun yet.
    if (!engine_.beginTask()) {
        return;
    }
    running_ = true;
    worker_ = std::thread([this] {
        engine_.finishTask();
        {
            const std::lock_guard lock(endMutex_);
            running_ = false;
        }
        ended_.notify_all();
    });
}

bool ScanTaskRunner::waitForTaskEnd(std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(endMutex_);
        if (!ended_.wait_for(lock, limit, [this] { return !running_; })) {
            return false;
        }
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    return true;
}

} // namespace lumeno

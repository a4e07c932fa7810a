#include "scan_task_runner.h"

#include "scan_engine.h"

namespace lumeno {

ScanTaskRunner::ScanTaskRunner(ScanEngine& engine)
    : engine_(engine) {}

ScanTaskRunner::~ScanTaskRunner() {
    if (worker_.joinable()) {
        if (taskRunning()) {
            engine_.requestCloseStop();
        }
        worker_.join();
    }
}

bool ScanTaskRunner::press(const ScanRequest& request) {
    // The task's first step happens here, before the press returns: from now on the engine is
    // Running, so the next press is a stop even if the worker has not begun yet. A press while a
    // task runs only asks it to stop, and one while it unwinds is dropped.
    if (!engine_.beginTask(request)) {
        return false;
    }
    if (worker_.joinable()) {
        worker_.join(); // the last task is Idle already; its thread is at most returning
    }
    {
        const std::lock_guard lock(endMutex_);
        workerBusy_ = true;
    }
    worker_ = std::thread([this] {
        engine_.finishTask();
        {
            const std::lock_guard lock(endMutex_);
            workerBusy_ = false;
        }
        ended_.notify_all();
    });
    return true;
}

bool ScanTaskRunner::taskRunning() const {
    return engine_.runState() != RunState::Idle;
}

bool ScanTaskRunner::waitForTaskEnd(std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(endMutex_);
        if (!ended_.wait_for(lock, limit, [this] { return !workerBusy_; })) {
            return false;
        }
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    return true;
}

} // namespace lumeno

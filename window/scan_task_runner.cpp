#include "scan_task_runner.h"

#include "scan_engine.h"

#include <QDeadlineTimer>
#include <QThread>
#include <utility>

namespace lumeno {

ScanTaskRunner::ScanTaskRunner(ScanEngine& engine, std::function<void()> taskEnded)
    : engine_(engine)
    , taskEnded_(std::move(taskEnded)) {}

ScanTaskRunner::~ScanTaskRunner() {
    if (worker_) {
        if (running_) {
            engine_.requestCloseStop();
        }
        worker_->wait();
    }
}

void ScanTaskRunner::press() {
    if (running_) {
        // Running or Stopping: the press asks for a stop. While the task unwinds or is just ending
        // the engine refuses, and the press is dropped rather than starting a task beside it.
        engine_.requestStop();
        return;
    }
    if (worker_) {
        worker_->wait(); // the last task has ended; its thread is at most returning
    }
    running_ = true;
    worker_.reset(QThread::create([this] {
        engine_.CmdScan_Click();
        running_ = false;
        taskEnded_();
    }));
    worker_->setObjectName(QStringLiteral("scan task"));
    worker_->start();
}

bool ScanTaskRunner::waitForTaskEnd(std::chrono::milliseconds limit) {
    return !worker_ || worker_->wait(QDeadlineTimer(limit));
}

} // namespace lumeno

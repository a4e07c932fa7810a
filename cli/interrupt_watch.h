#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include <signal.h>

namespace lumeno {

// Ctrl+C (SIGINT), a job scheduler's SIGTERM and a closed terminal's SIGHUP stop the run as the
// window's stop button stops a task, and the run then ends with what was found. A signal handler may
// do almost nothing, so it only writes the signal's number to a pipe; a thread of this watch reads it
// and calls `stop`, from which anything may be done. The handlers reset themselves: a second signal
// ends the program at once, for a user who will not wait.
//
// One watch at a time in a process.
class InterruptWatch {
public:
    explicit InterruptWatch(std::function<void()> stop);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    InterruptWatch(InterruptWatch&&) = delete;
    InterruptWatch& operator=(InterruptWatch&&) = delete;

    // The first signal that stopped the run, or 0. Set before `stop` is called.
    int signalNumber() const { return signal_.load(); }

private:
    void watch();

    std::function<void()> stop_;
    std::atomic<int> signal_{0};
    int readEnd_ = -1;
    int writeEnd_ = -1;
    struct sigaction previous_[3]{};
    std::thread watcher_;
};

} // namespace lumeno

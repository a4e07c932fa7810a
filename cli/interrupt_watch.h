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
// and calls `stop`, from which anything may be done. Later signals change nothing: the stop is under
// way and ends in moments, and the output must be whole. They come in pairs often enough: coreutils'
// `timeout` signals the program and then its process group, a terminal's Ctrl+C reaches every
// program of the pipeline, and a user presses it twice. SIGKILL remains for one who will not wait.
//
// Watched from construction to destruction: keep the watch until the output is written. After a stop
// the signals stay ignored once the watch has ended. One watch at a time in a process.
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

#pragma once

#include <atomic>
#include <thread>

#include <signal.h>

namespace lumeno {

class ScanEngine;

// Ctrl+C stops the running task as the window's stop button does, and the run then ends with what
// was found. A signal handler may do almost nothing, so it only writes a byte to a pipe; a thread of
// this watch reads it and asks the engine to stop, which may be done from any thread. The handler
// resets itself: a second Ctrl+C ends the program at once, for a user who will not wait.
//
// One watch at a time in a process; it lives shorter than the engine.
class InterruptWatch {
public:
    explicit InterruptWatch(ScanEngine& engine);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    InterruptWatch(InterruptWatch&&) = delete;
    InterruptWatch& operator=(InterruptWatch&&) = delete;

    // True once Ctrl+C was pressed. Set before the engine is asked to stop: a task that begins after
    // the request missed it, and must look here.
    bool interrupted() const { return interrupted_.load(); }

private:
    void watch();

    ScanEngine& engine_;
    std::atomic<bool> interrupted_{false};
    int readEnd_ = -1;
    int writeEnd_ = -1;
    struct sigaction previous_ {};
    std::thread watcher_;
};

} // namespace lumeno

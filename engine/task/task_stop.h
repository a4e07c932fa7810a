#pragma once

#include <atomic>

namespace lumeno {

class ScanEngine;

// A task's stop as its loops and its downloads see it, without the engine's lock. It stands from the
// moment a stop is asked for until the task is over: the engine keeps it equal to "the run state is
// Stopping or Unwinding" as it changes the run state, under its run-state lock, and nothing else
// writes it. No reader clears it, so a stop one loop has honoured still holds for the next loop and
// for the downloads in flight.
class TaskStop {
public:
    bool stands() const noexcept { return stands_.load(std::memory_order_acquire); }
    // The cancel flag of the page fetch (page_fetch.h): a download gives up soon after it is set.
    const std::atomic<bool>& cancelFlag() const noexcept { return stands_; }

private:
    friend class ScanEngine;
    void set(bool stands) noexcept { stands_.store(stands, std::memory_order_release); }

    std::atomic<bool> stands_{false};
};

} // namespace lumeno

#pragma once

#include <atomic>

namespace lumeno::test {

// Counts the requests a server is handling at once, and the most it has seen: enter() when a
// request's handler starts, leave() when it ends.
struct InFlight {
    std::atomic<int> now{0};
    std::atomic<int> most{0};

    void enter() {
        const int count = ++now;
        int seen = most;
        while (count > seen && !most.compare_exchange_weak(seen, count)) {
        }
    }
    void leave() { --now; }
};

} // namespace lumeno::test

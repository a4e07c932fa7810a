#pragma once

#include <chrono>
#include <cstddef>

namespace lumeno {

// The stall rule of a download: each period of `period`, counted from the start, must bring at
// least `minBytes`. libcurl's own low-speed limit measures an average rate over a moving window,
// which cannot express "fewer than N bytes in T seconds".
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    StallWatch(std::chrono::milliseconds period, std::size_t minBytes, Clock::time_point start)
        : period_(period)
        , minBytes_(minBytes)
        , periodStart_(start) {}

    // True when a period has ended by `now` with fewer than the required bytes, `received` being
    // the total received since the start.
    bool stalled(Clock::time_point now, std::size_t received) {
        if (now - periodStart_ < period_) {
            return false;
        }
        if (received - receivedAtPeriodStart_ < minBytes_) {
            return true;
        }
        periodStart_ = now;
        receivedAtPeriodStart_ = received;
        return false;
    }

private:
    std::chrono::milliseconds period_;
    std::size_t minBytes_;
    Clock::time_point periodStart_;
    std::size_t receivedAtPeriodStart_ = 0;
};

} // namespace lumeno

/*
 * Works out when a host's next request may start from its last start, which callers must report
 * through started().
 */
#include "host_pacer.h"

#include <algorithm>

namespace lumeno {

void HostPacer::setHostDelay(const std::string& host, std::chrono::milliseconds delay) {
    hosts_[host].delay = delay;
}

HostPacer::Clock::time_point HostPacer::readyAt(const std::string& host) const {
    const auto found = hosts_.find(host);
    if (found == hosts_.end() || found->second.lastStart == Clock::time_point::min()) {
        return Clock::time_point::min();
    }
    // The longer wait wins: a 500 ms interval and a 2 s delay give 2 s.
    return found->second.lastStart + std::max(interval_, found->second.delay);
}

void HostPacer::started(const std::string& host, Clock::time_point now) {
    hosts_[host].lastStart = now;
}

} // namespace lumeno

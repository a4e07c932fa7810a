#pragma once

#include <chrono>
#include <map>
#include <string>

namespace lumeno {

// The pace of requests to each host: the starts of two requests to one host stand at least the
// interval apart, or the host's own delay (robots.txt's Crawl-delay) when that is longer. Apart
// from the per-host limit on requests in flight, which counts what runs, this counts when each
// request began; the two hold together wherever the transfers are shared.
class HostPacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit HostPacer(std::chrono::microseconds interval)
        : interval_(interval) {}

    // The host asks for at least `delay` between the starts of its requests.
    void setHostDelay(const std::string& host, std::chrono::milliseconds delay);
    // The earliest moment a request to `host` may start (in the past when it may start now).
    Clock::time_point readyAt(const std::string& host) const;
    bool ready(const std::string& host, Clock::time_point now) const { return readyAt(host) <= now; }
    // A request to `host` starts now.
    void started(const std::string& host, Clock::time_point now);

private:
    struct Host {
        Clock::time_point lastStart = Clock::time_point::min();
        std::chrono::microseconds delay{0};
    };
    std::chrono::microseconds interval_;
    std::map<std::string, Host> hosts_;
};

} // namespace lumeno

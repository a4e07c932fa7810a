#pragma once

#include "page_fetch.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace lumeno::test {

// A page fetch without a network, for pages no test server should have to send (64 MiB), and for a
// download stuck where it cannot see a stop request: with `hangs` set it never returns. With `held`
// set, a download waits until the test clears it: the test acts while a task runs.
class ScriptedFetch final : public PageFetch {
public:
    std::string page;
    bool hangs = false;
    std::atomic<bool> held{false};
    std::atomic<int> downloads{0};

    FetchedPage fetch(const std::string& url, const std::atomic<bool>& /*cancel*/) override {
        ++downloads;
        while (hangs) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
        while (held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {page, url};
    }
};

} // namespace lumeno::test

#pragma once

#include "curl_fetch.h"
#include "engine_steps.h"
#include "logging_site.h"
#include "scan_engine.h"
#include "trace_view.h"
#include "traced_writes.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumeno::test {

// The window as a task sees it, and the writes it received; safe to read while a task runs.
struct Task {
    mutable std::mutex mutex;
    Lines trace;
    std::function<void(const std::string&)> onWrite;
    TraceView view{[this](std::string_view line) {
        std::function<void(const std::string&)> act;
        {
            const std::lock_guard lock(mutex);
            trace.emplace_back(line);
            act = onWrite;
        }
        if (act) {
            act(std::string(line));
        }
    }};
    CurlFetch fetch;
    ScanEngine engine{view.events(), fetch};

    explicit Task(const FetchOptions& options = {})
        : fetch(options) {}

    Lines writes(std::string_view kind) const {
        const std::lock_guard lock(mutex);
        return writesOf(trace, kind);
    }
};

} // namespace lumeno::test

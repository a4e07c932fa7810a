#pragma once

#include "fetch/curl_fetch.h"
#include "scan_engine.h"
#include "test_server.h"
#include "trace_view.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumeno::test {

using Lines = std::vector<std::string>;

// A local site that logs the path of every request it receives, in order, before answering it.
class LoggingSite {
public:
    explicit LoggingSite(const std::function<void(httplib::Server&)>& addRoutes)
        : server_([this, addRoutes](httplib::Server& s) {
            s.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
                const std::lock_guard lock(mutex_);
                paths_.push_back(request.path);
                return httplib::Server::HandlerResponse::Unhandled;
            });
            addRoutes(s);
        }) {}

    std::string url(std::string_view path) const { return server_.url(path); }

    Lines paths() const {
        const std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    mutable std::mutex mutex_;
    Lines paths_;
    TestServer server_;
};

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
    ScanEngine engine{view, fetch};

    explicit Task(const FetchOptions& options = {})
        : fetch(options) {}

    Lines writes(const std::string& kind) const {
        const std::lock_guard lock(mutex);
        Lines found;
        for (const auto& line : trace) {
            if (line.starts_with(kind + "\t")) {
                found.push_back(line.substr(kind.size() + 1));
            }
        }
        return found;
    }
};

} // namespace lumeno::test

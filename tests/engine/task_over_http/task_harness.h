#pragma once

#include "curl_fetch.h"
#include "scan_engine.h"
#include "test_server.h"
#include "trace_view.h"
#include "traced_writes.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumeno::test {

// Answers with `text` as a UTF-8 HTML page.
inline void html(httplib::Response& response, const std::string& text) {
    response.set_content(text, "text/html; charset=utf-8");
}

// A local site that logs every request it receives, in order, before answering it.
class LoggingSite {
public:
    explicit LoggingSite(const std::function<void(httplib::Server&)>& addRoutes)
        : server_([this, addRoutes](httplib::Server& s) {
            s.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
                const std::lock_guard lock(mutex_);
                paths_.push_back(request.path);
                targets_.push_back(request.target);
                hosts_.push_back(request.get_header_value("Host"));
                return httplib::Server::HandlerResponse::Unhandled;
            });
            addRoutes(s);
        }) {}

    int port() const { return server_.port(); }
    std::string url(std::string_view path) const { return server_.url(path); }

    // The paths with their percent-encoding decoded and without the query.
    Lines paths() const {
        const std::lock_guard lock(mutex_);
        return paths_;
    }
    // The request lines' targets exactly as sent: path and query.
    Lines targets() const {
        const std::lock_guard lock(mutex_);
        return targets_;
    }
    // The Host headers.
    Lines hosts() const {
        const std::lock_guard lock(mutex_);
        return hosts_;
    }

private:
    mutable std::mutex mutex_;
    Lines paths_;
    Lines targets_;
    Lines hosts_;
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
    ScanEngine engine{view.events(), fetch};

    explicit Task(const FetchOptions& options = {})
        : fetch(options) {}

    Lines writes(std::string_view kind) const {
        const std::lock_guard lock(mutex);
        return writesOf(trace, kind);
    }
};

} // namespace lumeno::test

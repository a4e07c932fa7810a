#pragma once

#include "test_server.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

namespace lumeno::test {

// One request as a site received it.
struct LoggedRequest {
    std::string path;   // percent-encoding decoded, without the query
    std::string target; // the request line's target exactly as sent: path and query
    httplib::Headers headers;
    std::chrono::steady_clock::time_point at; // when the server read its head
};

// A local site that logs every request it receives, in order, before answering it. It serves the
// routes `addRoutes` registers and, after them, the pages set with set() (which may name the site's
// own port, set once it runs): a page "=> ADDRESS" redirects there, a path ending in ".txt" is plain
// text, and a path with no page is 404.
class LoggingSite {
public:
    explicit LoggingSite(const std::function<void(httplib::Server&)>& addRoutes = {});

    void set(const std::string& path, const std::string& body);

    int port() const { return server_.port(); }
    std::string url(std::string_view path) const { return server_.url(path); }
    // The same server under another host name.
    std::string localhostUrl(std::string_view path) const;

    std::vector<LoggedRequest> requests() const;
    std::vector<std::string> paths() const;
    std::vector<std::string> targets() const;
    // The Host headers.
    std::vector<std::string> hosts() const;
    // How many requests asked for `path`.
    std::size_t count(const std::string& path) const;
    // The shortest time between two requests after the first `skip`.
    std::chrono::steady_clock::duration shortestGap(std::size_t skip = 0) const;

private:
    void servePage(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::vector<LoggedRequest> requests_;
    std::map<std::string, std::string> pages_;
    TestServer server_; // last: its routes use the members above
};

} // namespace lumeno::test

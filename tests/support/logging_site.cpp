/*
 * Records each request on arrival and answers from a map of pages that a test can change while the
 * server runs. The pre-routing handler logs and passes the request on, so it also covers the
 * routes a test adds; servePage() is the catch-all behind them. One mutex guards both log and
 * pages, because handlers run on the server's threads. Questions about the log are answered from
 * the copy requests() takes.
 */
#include "logging_site.h"

#include <algorithm>

namespace lumeno::test {

LoggingSite::LoggingSite(const std::function<void(httplib::Server&)>& addRoutes)
    : server_([this, &addRoutes](httplib::Server& s) {
        s.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            const std::lock_guard lock(mutex_);
            requests_.push_back({request.path, request.target, request.headers, std::chrono::steady_clock::now()});
            // Unhandled lets httplib go on to the routes; Handled would end the request here.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // The default argument is an empty function, and calling one throws.
        if (addRoutes) {
            addRoutes(s);
        }
        // Registered last: httplib takes the first matching route, so this pattern would hide
        // those of addRoutes.
        s.Get(R"(/.*)",
              [this](const httplib::Request& request, httplib::Response& response) { servePage(request, response); });
    }) {}

void LoggingSite::set(const std::string& path, const std::string& body) {
    const std::lock_guard lock(mutex_);
    pages_[path] = body;
}

void LoggingSite::servePage(const httplib::Request& request, httplib::Response& response) {
    // Held until the response is filled, since `page` points into the map that set() changes.
    const std::lock_guard lock(mutex_);
    const auto page = pages_.find(request.path);
    if (page == pages_.end()) {
        response.status = 404;
    } else if (page->second.starts_with("=> ")) {
        response.set_redirect(page->second.substr(3));
    } else {
        response.set_content(page->second, request.path.ends_with(".txt") ? "text/plain" : "text/html");
    }
}

std::string LoggingSite::localhostUrl(std::string_view path) const {
    return "http://localhost:" + std::to_string(port()) + std::string(path);
}

std::vector<LoggedRequest> LoggingSite::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> LoggingSite::paths() const {
    std::vector<std::string> result;
    // Call this without holding mutex_: requests() locks it, and it is not recursive.
    for (const LoggedRequest& request : requests()) {
        result.push_back(request.path);
    }
    return result;
}

std::vector<std::string> LoggingSite::targets() const {
    std::vector<std::string> result;
    for (const LoggedRequest& request : requests()) {
        result.push_back(request.target);
    }
    return result;
}

std::vector<std::string> LoggingSite::hosts() const {
    std::vector<std::string> result;
    for (const LoggedRequest& request : requests()) {
        const auto host = request.headers.find("Host");
        // A request without the header gives an empty string, so indexes still match those of
        // paths().
        result.push_back(host == request.headers.end() ? std::string() : host->second);
    }
    return result;
}

std::size_t LoggingSite::count(const std::string& path) const {
    const std::vector<std::string> all = paths();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
}

std::chrono::steady_clock::duration LoggingSite::shortestGap(std::size_t skip) const {
    const std::vector<LoggedRequest> all = requests();
    auto shortest = std::chrono::steady_clock::duration::max();
    // For requests at 0, 10 and 110 ms, skip 0 gives 10 ms, while skip 1 starts at i = 2 and gives
    // 100 ms. With fewer than skip + 2 requests the result stays duration::max().
    for (std::size_t i = skip + 1; i < all.size(); ++i) {
        shortest = std::min(shortest, all[i].at - all[i - 1].at);
    }
    return shortest;
}

} // namespace lumeno::test

/*
 * Serves a fixed map of pages by exact request path, with 404 for the rest, and one path that
 * stalls until the site closes.
 */
#include "local_site.h"

#include <chrono>
#include <thread>
#include <utility>

namespace lumeno::test {

LocalSite::LocalSite(std::map<std::string, std::string> pages)
    : pages_(std::move(pages))
    , server_([this](httplib::Server& server) {
        // Registered before ".*", which would match this path too, since the first matching
        // handler wins.
        server.Get("/stall/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/html", [this](std::size_t, httplib::DataSink& sink) {
                sink.write("<html>", 6);
                ++stallsStarted_;
                while (!closing_ && sink.is_writable()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return false;
            });
        });
        server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const auto page = pages_.find(request.path);
            if (page == pages_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(page->second, "text/html; charset=utf-8");
        });
    }) {}

LocalSite::~LocalSite() {
    // Runs before the members are destroyed, so stalled handlers leave their loop and the server
    // can join them.
    closing_ = true;
}

} // namespace lumeno::test

#pragma once

#include "test_server.h"

#include <atomic>
#include <map>
#include <string>
#include <string_view>

namespace lumeno::test {

// The tests' web site on 127.0.0.1: fixed UTF-8 HTML pages, and "/stall/", which sends its headers
// and the first bytes of a page and then nothing more until the site closes, like a hung server.
class LocalSite {
public:
    explicit LocalSite(std::map<std::string, std::string> pages = {});
    ~LocalSite();
    LocalSite(const LocalSite&) = delete;
    LocalSite& operator=(const LocalSite&) = delete;
    LocalSite(LocalSite&&) = delete;
    LocalSite& operator=(LocalSite&&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const { return server_.url(path); }
    // How many downloads of "/stall/" have begun.
    int stallsStarted() const { return stallsStarted_; }

private:
    std::map<std::string, std::string> pages_;
    std::atomic<bool> closing_{false};
    std::atomic<int> stallsStarted_{0};
    TestServer server_; // last: it stops, and joins the stalled requests, before the members above go
};

} // namespace lumeno::test

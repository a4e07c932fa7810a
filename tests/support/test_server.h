#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace lumeno::test {

// An HTTP server on 127.0.0.1 and a port of the system's choice, serving the routes `addRoutes`
// registers, for as long as the object lives.
class TestServer {
public:
    explicit TestServer(const std::function<void(httplib::Server&)>& addRoutes);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    TestServer(TestServer&&) = delete;
    TestServer& operator=(TestServer&&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const;

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

// Answers with `text` as a UTF-8 HTML page.
void html(httplib::Response& response, const std::string& text);

// Sends the response head and `first` bytes of the body, then nothing more until the server stops.
void serveStalled(httplib::Response& response, const std::string& first);

// A tarpit: the response head, then 20 bytes every 50 ms for ever (far more than the stall rule asks),
// until the client goes or the server stops.
void dripForever(httplib::Response& response);

// A port on 127.0.0.1 that refuses connections: bound, so nobody else takes it, but not listening.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    RefusingPort(RefusingPort&&) = delete;
    RefusingPort& operator=(RefusingPort&&) = delete;

    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = -1;
};

} // namespace lumeno::test

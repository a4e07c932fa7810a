#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumeno::test {

// A forward HTTP proxy on 127.0.0.1, as small as a test needs: it takes "GET http://127.0.0.1:PORT/..."
// requests, one per connection, fetches them from that port of 127.0.0.1 (and from nowhere else:
// any other target gets a 403), and answers with the response, closing the connection. It keeps
// every request line it was sent.
class ForwardProxy {
public:
    ForwardProxy();
    ~ForwardProxy();
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;
    ForwardProxy(ForwardProxy&&) = delete;
    ForwardProxy& operator=(ForwardProxy&&) = delete;

    int port() const { return port_; }
    std::vector<std::string> requestLines();

private:
    void serve();
    void relay(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> requestLines_;
    std::thread acceptor_;
};

} // namespace lumeno::test

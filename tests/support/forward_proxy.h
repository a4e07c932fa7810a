#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumeno::test {

// A forward HTTP proxy on 127.0.0.1, as small as a test needs: it takes "GET http://127.0.0.1:PORT/..."
// requests, one per connection, fetches them from that port of 127.0.0.1 (and from nowhere else:
// any other target gets a 403), and answers with the response (its Location too), closing the
// connection. It keeps every request line it was sent.
//
// `localNames` are host names it answers for as if they were 127.0.0.1 ("http://shop.example.co.uk:
// PORT/" is fetched from 127.0.0.1:PORT): a program that reaches the web through it then sees a
// local server under a public-looking name, and no name is ever looked up.
class ForwardProxy {
public:
    explicit ForwardProxy(std::vector<std::string> localNames = {});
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

    std::vector<std::string> localNames_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> requestLines_;
    std::thread acceptor_;
};

} // namespace lumeno::test

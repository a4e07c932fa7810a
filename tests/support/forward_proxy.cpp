#include "forward_proxy.h"

#include "loopback_listener.h"
#include "raw_server.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumeno::test {
namespace {

std::string readHead(int connection) {
    std::string head;
    std::array<char, 4096> buffer{};
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            break;
        }
        head.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return head;
}

} // namespace

ForwardProxy::ForwardProxy(std::vector<std::string> localNames)
    : localNames_(std::move(localNames)) {
    const LoopbackListener listener = listenOnLoopback("proxy");
    listener_ = listener.socket;
    port_ = listener.port;
    // Started last, because serve() reads listener_ at once.
    acceptor_ = std::thread([this] { serve(); });
}

ForwardProxy::~ForwardProxy() {
    stopping_ = true;
    // Joined before the close, so the loop cannot poll or accept on a closed descriptor.
    acceptor_.join();
    ::close(listener_);
}

std::vector<std::string> ForwardProxy::requestLines() {
    const std::lock_guard lock(mutex_);
    return requestLines_;
}

// One connection at a time is enough for a test, and keeps the proxy free of threads of its own.
void ForwardProxy::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 20 ms timeout bounds how long an idle loop takes to notice stopping_.
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection >= 0) {
            relay(connection);
            ::close(connection);
        }
    }
}

void ForwardProxy::relay(int connection) {
    const std::string head = readHead(connection);
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    {
        // Locked for the push alone, so requestLines() does not wait for the fetch below.
        const std::lock_guard lock(mutex_);
        requestLines_.push_back(requestLine);
    }
    // "GET http://127.0.0.1:PORT/path HTTP/1.1"
    std::istringstream words(requestLine);
    std::string method;
    std::string target;
    words >> method >> target;
    std::string prefix = "http://127.0.0.1:";
    for (const std::string& name : localNames_) {
        if (target.starts_with("http://" + name + ":")) {
            prefix = "http://" + name + ":";
        }
    }
    if (method != "GET" || !target.starts_with(prefix)) {
        RawServer::send(connection, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::size_t pathStart = target.find('/', prefix.size());
    const int port = std::stoi(target.substr(prefix.size(), pathStart - prefix.size()));
    httplib::Client origin("127.0.0.1", port);
    const auto response = origin.Get(pathStart == std::string::npos ? "/" : target.substr(pathStart));
    // False only when no response came back; an origin's own 404 or 500 is relayed below with its
    // status.
    if (!response) {
        RawServer::send(connection, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string location = response->get_header_value("Location");
    RawServer::send(connection, "HTTP/1.1 " + std::to_string(response->status) +
                                    " Relayed\r\nContent-Type: " + response->get_header_value("Content-Type") +
                                    (location.empty() ? "" : "\r\nLocation: " + location) +
                                    "\r\nContent-Length: " + std::to_string(response->body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + response->body);
}

} // namespace lumeno::test

/*
 * Accepts on one thread and gives each connection a thread of its own, which reads the request
 * head, runs the handler and closes the descriptor. A handler that stalls therefore holds up only
 * its own connection. The destructor waits for all these threads, so a handler that waits or drips
 * has to watch stopping().
 */
#include "raw_server.h"

#include "loopback_listener.h"

#include <array>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumeno::test {
namespace {

// Reads up to the blank line that ends the request head, or until the client gives up.
void readRequestHead(int connection) {
    std::string head;
    std::array<char, 4096> buffer{};
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            return;
        }
        head.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

RawServer::RawServer(Handler handler)
    : handler_(std::move(handler)) {
    const LoopbackListener listener = listenOnLoopback("raw server");
    listener_ = listener.socket;
    port_ = listener.port;
    acceptor_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
    stopping_ = true;
    // The acceptor ends first: it alone adds to connections_, so afterwards the vector can be
    // walked without a lock.
    acceptor_.join();
    for (auto& connection : connections_) {
        connection.join();
    }
    ::close(listener_);
}

std::string RawServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        // `connection` is captured by value, because the loop moves on while the thread still uses
        // it.
        connections_.emplace_back([this, connection] {
            readRequestHead(connection);
            handler_(*this, connection);
            ::close(connection);
        });
    }
}

bool RawServer::send(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // vanished client into an error instead of a SIGPIPE that would end the test program.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawServer::reset(int connection) {
    // Lingering on with a zero timeout makes close() drop unsent data and send a reset; that
    // happens in serve(), once the handler returns.
    const linger immediately{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
}

} // namespace lumeno::test

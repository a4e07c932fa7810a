/*
 * Opens an IPv4 TCP socket on the loopback address and reads back the port it was given; the
 * caller owns the returned descriptor and closes it.
 */
#include "loopback_listener.h"

#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumeno::test {

LoopbackListener listenOnLoopback(const char* who) {
    LoopbackListener listener;
    listener.socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind() picks a free port; getsockname() then overwrites it with
    // the real one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*.
    if (listener.socket < 0 || ::bind(listener.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.socket, 16) != 0 ||
        ::getsockname(listener.socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The descriptor is released before the throw, as no caller will receive it.
        if (listener.socket >= 0) {
            ::close(listener.socket);
        }
        throw std::runtime_error(std::string(who) + ": cannot listen on 127.0.0.1");
    }
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    listener.port = ntohs(address.sin_port);
    return listener;
}

} // namespace lumeno::test

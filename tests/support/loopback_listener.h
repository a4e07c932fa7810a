#pragma once

namespace lumeno::test {

// A socket listening on 127.0.0.1 at a port the system chose, for the test servers that speak raw
// bytes. Throws std::runtime_error naming `who` when it cannot listen.
struct LoopbackListener {
    int socket = -1;
    int port = 0;
};
LoopbackListener listenOnLoopback(const char* who);

} // namespace lumeno::test

#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lumeno::test {

// A TCP server on 127.0.0.1 that answers every connection with hand-written bytes, for servers no
// HTTP library would ever be: ones that stall, drip, reset, or break the protocol. The handler gets
// the connection after the request head has been read, and closes nothing itself.
class RawServer {
public:
    using Handler = std::function<void(RawServer& server, int connection)>;

    explicit RawServer(Handler handler);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    RawServer(RawServer&&) = delete;
    RawServer& operator=(RawServer&&) = delete;

    std::string url(const std::string& path) const;
    // True once the server is being torn down: handlers that wait or drip stop then.
    bool stopping() const { return stopping_; }

    // Writes all of `bytes`; false when the client has gone.
    static bool send(int connection, std::string_view bytes);
    // Closes with a TCP reset instead of an orderly end.
    static void reset(int connection);

private:
    void serve();

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace lumeno::test

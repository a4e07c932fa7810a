// Serves a small site as SITES sites, one port each on 127.0.0.1, the way distant web servers
// answer: every request after HOLD_MS, as many at once as are asked. One thread and one epoll set
// for them all, so that the servers cost little beside the program a benchmark measures. Prints the
// ports, one a line, then serves until killed.
//
//   wide_sites DIR HOLD_MS SITES [CERT KEY [h2]]
//
// DIR holds the site's files (index.html for "/", and the pages it links to), read once; "{SITE}" in
// them becomes the port, so that every site has addresses of its own. With CERT (a PEM chain, the
// server's certificate first) and KEY, every port speaks https, its handshakes as non-blocking as
// the rest; with h2 too, HTTP/2 is offered beside HTTP/1.1 (ALPN), as most https servers do, and a
// client that takes it has its requests of a site on one connection. GET /stats (on any port) answers at once with
// "requests N most M connections C": the requests answered, the most held at once and the connections accepted since
// the last such question.

#include "h2_session.h"
#include "server_transport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    bench::ServerTransport transport;
    int port = 0;
    std::uint64_t generation = 0;
    std::string in;
    std::string out;
    bool watchesOutput = false;
    std::unique_ptr<bench::H2Session> http2; // once the handshake settled on h2
};

struct Held {
    Clock::time_point due;
    int fd;
    std::uint64_t generation;
    std::int32_t stream; // HTTP/2's; 0 over HTTP/1.1
    int status;
    std::string body;
};

std::string response(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

std::string withSite(std::string text, int port) {
    const std::string marker = "{SITE}";
    const std::string site = std::to_string(port);
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + site.size())) {
        text.replace(at, marker.size(), site);
    }
    return text;
}

void raiseOpenFiles() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char** argv) {
    const bool http2 = argc == 7 && std::string(argv[6]) == "h2";
    if ((argc != 4 && argc != 6 && argc != 7) || (argc == 7 && !http2)) {
        std::fprintf(stderr, "usage: wide_sites DIR HOLD_MS SITES [CERT KEY [h2]]\n");
        return 2;
    }
    const std::chrono::milliseconds hold(std::stoi(argv[2]));
    const int sites = std::stoi(argv[3]);
    bench::TlsContext tls;
    if (argc >= 6) {
        try {
            tls = bench::serverContext(argv[4], argv[5], http2);
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "wide_sites: %s\n", error.what());
            return 1;
        }
    }
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        files["/" + entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    files["/"] = files["/index.html"];
    raiseOpenFiles();
    // OpenSSL writes with write(), not send(MSG_NOSIGNAL): a client gone mid-answer must not end the
    // server.
    std::signal(SIGPIPE, SIG_IGN);

    const int events = epoll_create1(EPOLL_CLOEXEC);
    std::unordered_map<int, int> listeners; // fd -> port
    for (int site = 0; site < sites; ++site) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 1024) != 0) {
            std::perror("wide_sites: listen");
            return 1;
        }
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        listeners[fd] = ntohs(address.sin_port);
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.fd = fd;
        epoll_ctl(events, EPOLL_CTL_ADD, fd, &watch);
        std::printf("%d\n", listeners[fd]);
    }
    std::fflush(stdout);

    std::unordered_map<int, Connection> connections;
    std::uint64_t generations = 0;
    std::deque<Held> held; // every hold is the same: in order of their due times
    std::size_t answered = 0;
    std::size_t most = 0;
    std::size_t accepted = 0;
    std::vector<epoll_event> ready(1024);

    const auto close = [&](int fd) {
        epoll_ctl(events, EPOLL_CTL_DEL, fd, nullptr);
        connections.erase(fd); // its TLS state first, while the socket is still its own
        ::close(fd);
    };
    // Input is always watched; output only while the connection waits to write.
    const auto watchOutput = [&](int fd, Connection& connection, bool output) {
        if (connection.watchesOutput != output) {
            connection.watchesOutput = output;
            epoll_event watch{};
            watch.events = EPOLLIN | (output ? static_cast<unsigned>(EPOLLOUT) : 0U);
            watch.data.fd = fd;
            epoll_ctl(events, EPOLL_CTL_MOD, fd, &watch);
        }
    };
    // Writes what the connection holds, as far as the socket takes it; false where it closed.
    const auto flush = [&](int fd, Connection& connection) {
        auto waits = bench::Waits::nothing;
        while (!connection.out.empty() && waits == bench::Waits::nothing) {
            const auto moved = connection.transport.write(connection.out.data(), connection.out.size());
            connection.out.erase(0, moved.bytes);
            waits = moved.waits;
        }
        if (waits == bench::Waits::closed) {
            close(fd);
            return false;
        }
        watchOutput(fd, connection, waits == bench::Waits::output);
        return true;
    };
    const auto send = [&](int fd, Connection& connection, const std::string& text) {
        connection.out += text;
        flush(fd, connection);
    };
    // Answers a request at once (the statistics) or holds it; true for the statistics.
    const auto take = [&](int fd, Connection& connection, std::int32_t stream, const std::string& path) {
        if (path == "/stats") {
            const std::string stats = "requests " + std::to_string(answered) + " most " + std::to_string(most) +
                                      " connections " + std::to_string(accepted) + "\n";
            answered = 0;
            most = 0;
            accepted = 0;
            if (connection.http2) {
                connection.http2->respond(stream, 200, stats);
            } else {
                connection.out += response(200, stats);
            }
            return true;
        }
        const auto file = files.find(path);
        held.push_back({Clock::now() + hold, fd, connection.generation, stream, file == files.end() ? 404 : 200,
                        file == files.end() ? std::string() : withSite(file->second, connection.port)});
        most = std::max(most, held.size());
        return false;
    };
    // Reads every request that came, and holds or answers each.
    const auto serve = [&](int fd, Connection& connection) {
        std::array<char, 16384> buffer{};
        for (;;) {
            const auto moved = connection.transport.read(buffer.data(), buffer.size());
            if (moved.waits == bench::Waits::closed) {
                close(fd);
                return;
            }
            if (moved.waits != bench::Waits::nothing) {
                // a TLS read may wait to write (a key update): output readiness takes it up again
                watchOutput(fd, connection, moved.waits == bench::Waits::output || !connection.out.empty());
                break;
            }
            if (connection.http2) {
                if (!connection.http2->receive(buffer.data(), moved.bytes)) {
                    close(fd);
                    return;
                }
            } else {
                connection.in.append(buffer.data(), moved.bytes);
            }
        }
        if (connection.http2) {
            connection.http2->takeOutput(connection.out);
            flush(fd, connection);
            return;
        }
        for (auto end = connection.in.find("\r\n\r\n"); end != std::string::npos;
             end = connection.in.find("\r\n\r\n")) {
            const auto pathStart = connection.in.find(' ') + 1;
            const std::string path = connection.in.substr(pathStart, connection.in.find(' ', pathStart) - pathStart);
            connection.in.erase(0, end + 4);
            if (take(fd, connection, 0, path)) {
                flush(fd, connection);
                break;
            }
        }
    };
    for (;;) {
        int timeout = -1;
        if (!held.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(held.front().due - Clock::now());
            timeout = static_cast<int>(std::max<long>(0, wait.count()));
        }
        const int count = epoll_wait(events, ready.data(), static_cast<int>(ready.size()), timeout);
        for (int i = 0; i < count; ++i) {
            const int fd = ready[static_cast<std::size_t>(i)].data.fd;
            if (const auto listener = listeners.find(fd); listener != listeners.end()) {
                for (int socket; (socket = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                    connections.try_emplace(socket, Connection{bench::ServerTransport(socket, tls.get()),
                                                               listener->second,
                                                               ++generations,
                                                               {},
                                                               {},
                                                               false,
                                                               nullptr});
                    ++accepted;
                    epoll_event watch{};
                    watch.events = EPOLLIN;
                    watch.data.fd = socket;
                    epoll_ctl(events, EPOLL_CTL_ADD, socket, &watch);
                }
                continue;
            }
            const auto found = connections.find(fd);
            if (found == connections.end()) {
                continue;
            }
            Connection& connection = found->second;
            if (!connection.transport.established()) {
                const auto waits = connection.transport.handshake();
                if (waits == bench::Waits::closed) {
                    close(fd);
                    continue;
                }
                watchOutput(fd, connection, waits == bench::Waits::output);
                if (waits != bench::Waits::nothing) {
                    continue;
                }
                if (connection.transport.http2()) {
                    connection.http2 = std::make_unique<bench::H2Session>(
                        [&take, fd, &connection](std::int32_t stream, const std::string& path) {
                            take(fd, connection, stream, path);
                        });
                    connection.http2->takeOutput(connection.out); // the server's settings come first
                }
                // the request may have come with the handshake's last flight: read it now
            }
            if (!connection.out.empty() && !flush(fd, connection)) {
                continue;
            }
            serve(fd, connection);
        }
        const auto now = Clock::now();
        while (!held.empty() && held.front().due <= now) {
            Held due = std::move(held.front());
            held.pop_front();
            ++answered;
            const auto connection = connections.find(due.fd);
            if (connection != connections.end() && connection->second.generation == due.generation) {
                Connection& open = connection->second;
                if (open.http2) {
                    open.http2->respond(due.stream, due.status, std::move(due.body));
                    open.http2->takeOutput(open.out);
                    flush(due.fd, open);
                } else {
                    send(due.fd, open, response(due.status, due.body));
                }
            }
        }
    }
}

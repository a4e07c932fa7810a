// Serves a small site as SITES sites, one port each on 127.0.0.1, the way distant web servers
// answer: every request after HOLD_MS, as many at once as are asked. One thread and one epoll set
// for them all, so that the servers cost little beside the program a benchmark measures. Prints the
// ports, one a line, then serves until killed.
//
//   wide_sites DIR HOLD_MS SITES
//
// DIR holds the site's files (index.html for "/", and the pages it links to), read once; "{SITE}" in
// them becomes the port, so that every site has addresses of its own. GET /stats (on any port)
// answers at once with "requests N most M": the requests answered and the most held at once since
// the last such question.

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
    int port = 0;
    std::uint64_t generation = 0;
    std::string in;
    std::string out;
};

struct Held {
    Clock::time_point due;
    int fd;
    std::uint64_t generation;
    std::string response;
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: wide_sites DIR HOLD_MS SITES\n");
        return 2;
    }
    const std::chrono::milliseconds hold(std::stoi(argv[2]));
    const int sites = std::stoi(argv[3]);
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        files["/" + entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    files["/"] = files["/index.html"];
    raiseOpenFiles();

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
    std::vector<epoll_event> ready(1024);

    const auto close = [&](int fd) {
        epoll_ctl(events, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        connections.erase(fd);
    };
    const auto send = [&](int fd, Connection& connection, const std::string& text) {
        connection.out += text;
        const ssize_t sent = ::send(fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            connection.out.erase(0, static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EAGAIN) {
            close(fd);
            return;
        }
        epoll_event watch{};
        watch.events = EPOLLIN | (connection.out.empty() ? 0U : static_cast<unsigned>(EPOLLOUT));
        watch.data.fd = fd;
        epoll_ctl(events, EPOLL_CTL_MOD, fd, &watch);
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
                for (int accepted; (accepted = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                    connections[accepted] = Connection{listener->second, ++generations, {}, {}};
                    epoll_event watch{};
                    watch.events = EPOLLIN;
                    watch.data.fd = accepted;
                    epoll_ctl(events, EPOLL_CTL_ADD, accepted, &watch);
                }
                continue;
            }
            const auto found = connections.find(fd);
            if (found == connections.end()) {
                continue;
            }
            Connection& connection = found->second;
            if ((ready[static_cast<std::size_t>(i)].events & EPOLLOUT) != 0U) {
                send(fd, connection, "");
                if (!connections.contains(fd)) {
                    continue;
                }
            }
            if ((ready[static_cast<std::size_t>(i)].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) == 0U) {
                continue;
            }
            std::array<char, 16384> buffer{};
            const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) {
                if (got == 0 || errno != EAGAIN) {
                    close(fd);
                }
                continue;
            }
            connection.in.append(buffer.data(), static_cast<std::size_t>(got));
            for (auto end = connection.in.find("\r\n\r\n"); end != std::string::npos;
                 end = connection.in.find("\r\n\r\n")) {
                const auto pathStart = connection.in.find(' ') + 1;
                const std::string path =
                    connection.in.substr(pathStart, connection.in.find(' ', pathStart) - pathStart);
                connection.in.erase(0, end + 4);
                if (path == "/stats") {
                    send(
                        fd, connection,
                        response(200, "requests " + std::to_string(answered) + " most " + std::to_string(most) + "\n"));
                    answered = 0;
                    most = 0;
                    break;
                }
                const auto file = files.find(path);
                held.push_back(
                    {Clock::now() + hold, fd, connection.generation,
                     file == files.end() ? response(404, "") : response(200, withSite(file->second, connection.port))});
                most = std::max(most, held.size());
            }
        }
        const auto now = Clock::now();
        while (!held.empty() && held.front().due <= now) {
            Held due = std::move(held.front());
            held.pop_front();
            ++answered;
            const auto connection = connections.find(due.fd);
            if (connection != connections.end() && connection->second.generation == due.generation) {
                send(due.fd, connection->second, due.response);
            }
        }
    }
}

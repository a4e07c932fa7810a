#include "test_server.h"

#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumeno::test {

TestServer::TestServer(const std::function<void(httplib::Server&)>& addRoutes) {
    addRoutes(server_);
    // httplib writes a reply's head and body separately; without this the body would wait for the
    // client's delayed acknowledgement, some 40 ms a request.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("test server: cannot bind 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that has started serving; a test quicker than the thread's start
    // would otherwise leave it serving forever.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestServer::~TestServer() {
    server_.stop();
    thread_.join();
}

std::string TestServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void html(httplib::Response& response, const std::string& text) {
    response.set_content(text, "text/html; charset=utf-8");
}

void serveStalled(httplib::Response& response, const std::string& first) {
    response.set_chunked_content_provider("text/html", [first](std::size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
            sink.write(first.data(), first.size());
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    });
}

void dripForever(httplib::Response& response) {
    response.set_chunked_content_provider("text/event-stream", [](std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sink.is_writable() && sink.write("<p>still coming</p>\n", 20);
    });
}

RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*.
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("test: cannot bind a port on 127.0.0.1");
    }
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    ::close(socket_);
}

} // namespace lumeno::test

// Serves a folder on 127.0.0.1 the way a distant web server answers: every request after DELAY_MS
// (default 50), many at once. For the latency row of the crawl benchmarks, which nginx cannot give
// (it has no delay). Prints its port, then serves until killed.
//
//   slow_site DIR [DELAY_MS]
//
// GET /in-flight answers at once with the most requests it has handled at the same time since the
// last such question, and starts counting afresh.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

namespace {

std::atomic<int> inFlight{0};
std::atomic<int> mostInFlight{0};

// Counts a request for as long as it lives.
class Counted {
public:
    Counted() {
        const int now = ++inFlight;
        int most = mostInFlight;
        while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
        }
    }
    ~Counted() { --inFlight; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    Counted(Counted&&) = delete;
    Counted& operator=(Counted&&) = delete;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: slow_site DIR [DELAY_MS]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::chrono::milliseconds delay(argc > 2 ? std::stoi(argv[2]) : 50);

    httplib::Server server;
    // More threads than any client here keeps connections: a request never waits for a thread, so
    // every one of them is answered after the delay alone.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_tcp_nodelay(true);
    // httplib would otherwise close a connection after five requests; web servers keep it far longer.
    server.set_keep_alive_max_count(1000000);
    server.Get("/in-flight", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::to_string(mostInFlight.exchange(0)) + "\n", "text/plain");
    });
    server.Get(R"(/([^/]*))", [&](const httplib::Request& request, httplib::Response& response) {
        const Counted counted;
        std::this_thread::sleep_for(delay);
        const std::string name = request.matches[1].str().empty() ? "index.html" : request.matches[1].str();
        std::ifstream file(dir + "/" + name, std::ios::binary);
        if (!file) {
            response.status = 404;
            return;
        }
        auto body =
            std::make_shared<std::string>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // Sent as it is, as a web server sends a static file: httplib would compress a text type
        // with brotli at its highest level, some 10 ms a page.
        response.set_content_provider(body->size(), "text/html; charset=utf-8",
                                      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          return sink.write(body->data() + offset,
                                                            std::min(length, body->size() - offset));
                                      });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "slow_site: cannot bind 127.0.0.1\n";
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}

// Serves a folder on 127.0.0.1 the way distant web servers answer: every request after DELAY_MS
// (default 50), many at once. For the latency rows of the crawl benchmarks, which nginx cannot give
// (it has no delay). With SITES (default 1) it serves the folder as that many sites, one port each,
// as a list of sites on as many hosts would be. Prints the ports, one a line, then serves until
// killed.
//
//   slow_site DIR [DELAY_MS] [SITES]
//
// GET /in-flight (on any port) answers at once with the most requests all sites have handled at
// the same time since the last such question; GET /in-flight-per-site with the most one site has
// handled at once. Each starts counting afresh.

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
#include <vector>

#include <httplib.h>

namespace {

// The number of requests in progress, and the most there were since the last reading.
struct Gauge {
    std::atomic<int> now{0};
    std::atomic<int> most{0};

    void enter() {
        const int current = ++now;
        int seen = most;
        while (current > seen && !most.compare_exchange_weak(seen, current)) {
        }
    }
    void leave() { --now; }
};

Gauge allSites;

// Counts a request for as long as it lives, in all and on its site.
class Counted {
public:
    explicit Counted(Gauge& site)
        : site_(site) {
        allSites.enter();
        site_.enter();
    }
    ~Counted() {
        site_.leave();
        allSites.leave();
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    Counted(Counted&&) = delete;
    Counted& operator=(Counted&&) = delete;

private:
    Gauge& site_;
};

// One pool of threads for every site's server: a server of its own pool each would start
// thousands of threads for a list of sites.
class SharedQueue final : public httplib::TaskQueue {
public:
    explicit SharedQueue(httplib::ThreadPool& pool)
        : pool_(pool) {}
    void enqueue(std::function<void()> task) override { pool_.enqueue(std::move(task)); }
    void shutdown() override {} // the pool outlives the servers

private:
    httplib::ThreadPool& pool_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: slow_site DIR [DELAY_MS] [SITES]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::chrono::milliseconds delay(argc > 2 ? std::stoi(argv[2]) : 50);
    const int siteCount = argc > 3 ? std::stoi(argv[3]) : 1;

    // More threads than any client here keeps connections (each open connection holds one): a
    // request never waits for a thread, so every one of them is answered after the delay alone.
    httplib::ThreadPool pool(siteCount == 1 ? 32 : 512);
    std::vector<Gauge> gauges(static_cast<std::size_t>(siteCount));
    std::vector<std::unique_ptr<httplib::Server>> servers;
    for (int site = 0; site < siteCount; ++site) {
        auto server = std::make_unique<httplib::Server>();
        Gauge& gauge = gauges[static_cast<std::size_t>(site)];
        server->new_task_queue = [&pool] { return new SharedQueue(pool); };
        server->set_tcp_nodelay(true);
        // httplib would otherwise close a connection after five requests; web servers keep it far
        // longer.
        server->set_keep_alive_max_count(1000000);
        if (siteCount > 1) {
            // The clients leave hundreds of idle connections behind them; each holds a thread.
            server->set_keep_alive_timeout(1);
        }
        server->Get("/in-flight", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::to_string(allSites.most.exchange(0)) + "\n", "text/plain");
        });
        server->Get("/in-flight-per-site", [&gauges](const httplib::Request&, httplib::Response& response) {
            int most = 0;
            for (Gauge& each : gauges) {
                most = std::max(most, each.most.exchange(0));
            }
            response.set_content(std::to_string(most) + "\n", "text/plain");
        });
        server->Get(R"(/([^/]*))", [&dir, &gauge, delay](const httplib::Request& request, httplib::Response& response) {
            const Counted counted(gauge);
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
        const int port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            std::cerr << "slow_site: cannot bind 127.0.0.1\n";
            return 1;
        }
        std::printf("%d\n", port);
        servers.push_back(std::move(server));
    }
    std::fflush(stdout);
    std::vector<std::thread> listeners;
    for (std::size_t site = 1; site < servers.size(); ++site) {
        listeners.emplace_back([&server = *servers[site]] { server.listen_after_bind(); });
    }
    servers.front()->listen_after_bind();
    for (std::thread& listener : listeners) {
        listener.join();
    }
    return 0;
}

#include "curl_fetch.h"
#include "failure_texts.h"
#include "fetch_probes.h"
#include "promised_times.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

using namespace std::chrono_literals;
using Outcome = CrawledPage::Outcome;
using test::crawlAll;
using test::InFlight;
using test::kNoCancel;
using test::TestServer;
using testing::HasSubstr;

TextList listOf(const std::vector<std::string>& addresses) {
    TextList list;
    for (const std::string& address : addresses) {
        list.append(address);
    }
    return list;
}

// Sends `body` as it is, with its length: the test server would otherwise compress a text type with
// brotli at its highest level, some 10 ms a page.
void serveAsIs(httplib::Response& response, std::string body, const char* type) {
    const std::size_t size = body.size();
    response.set_content_provider(
        size, type, [body = std::move(body)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body.data() + offset, std::min(length, body.size() - offset));
        });
}

// Sends a byte every 10 ms for ever, and counts the connection in `gone` once the client has left.
// The type is one the test server does not compress, so that every byte goes out at once.
void serveDrip(httplib::Response& response, std::atomic<int>& gone) {
    response.set_chunked_content_provider("text/event-stream", [&gone](std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(10ms);
        if (!sink.write(".", 1)) {
            ++gone;
            return false;
        }
        return true;
    });
}

// Lets a server handle many requests at once, so that it shows how many the client sends.
void manyThreads(httplib::Server& server) {
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // httplib closes a connection after five requests; a web server keeps it far longer, and a
    // connection it closed would look like one the crawl opened too many.
    server.set_keep_alive_max_count(1000);
}

TEST(OrderedCrawl, HandsEveryPageBackAtItsPlaceWhateverOrderTheyArriveIn) {
    const TestServer server([](httplib::Server& s) {
        manyThreads(s);
        // /p/N answers after `N` tenths of 40 ms, so that the pages of one window arrive in reverse.
        s.Get(R"(/p/(\w+)/(\d+))", [](const httplib::Request& req, auto& res) {
            std::this_thread::sleep_for(std::stoi(req.matches[2]) * 40ms);
            serveAsIs(res, "page " + std::string(req.matches[1]), "text/html");
        });
        s.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("<p>no such page</p>", "text/html");
        });
        s.Get("/photo", [](const auto&, auto& res) { serveAsIs(res, std::string(1000, 'x'), "image/jpeg"); });
        s.Get("/moved", [](const auto&, auto& res) { res.set_redirect("/p/moved/0"); });
    });
    const test::RefusingPort refusing;
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
    struct Case {
        std::string path;
        Outcome outcome;
        std::string text; // the page, or what the failure says
    };
    const std::vector<Case> cases = {
        {"/p/0/7", Outcome::Page, "page 0"}, // the slowest first: nothing may come back before it
        {"/p/1/5", Outcome::Page, "page 1"},
        {"/p/2/4", Outcome::Page, "page 2"},
        {"/missing", Outcome::Failed, "HTTP 404 Not Found"},
        {"/p/3/3", Outcome::Page, "page 3"},
        {"/photo", Outcome::NotAPage, ""},
        {"/p/4/1", Outcome::Page, "page 4"},
        {"", Outcome::Failed, "Failed to connect to 127.0.0.1"},
        {"/p/5/0", Outcome::Page, "page 5"},
        {"/moved", Outcome::Page, "page moved"},
    };
    std::vector<std::string> addresses;
    for (const Case& c : cases) {
        addresses.push_back(c.path.empty() ? refusedUrl : server.url(c.path));
    }
    const TextList list = listOf(addresses);
    CurlFetch fetch;
    const std::vector<CrawledPage> pages = crawlAll(fetch, list);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(addresses[i]);
        EXPECT_EQ(pages[i].outcome, cases[i].outcome);
        if (cases[i].outcome == Outcome::Page) {
            EXPECT_EQ(pages[i].page.text, cases[i].text);
        } else {
            EXPECT_THAT(describeFailure(pages[i].failure), HasSubstr(cases[i].text));
            EXPECT_EQ(pages[i].page.text, "");
        }
    }
    const auto pageOf = [&](std::string_view path) -> const CrawledPage& {
        const auto row = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.path == path; });
        return pages.at(static_cast<std::size_t>(row - cases.begin()));
    };
    EXPECT_EQ(pageOf("/moved").page.address, server.url("/p/moved/0"));
    // The same description as a download of the page alone.
    EXPECT_EQ(describeFailure(pageOf("/missing").failure), test::fetchFailureText(fetch, server.url("/missing")));
}

// Two hosts (two servers), pages interleaved: each sees at most six requests at once, over at most
// six connections that later pages and a later fetch() reuse.
TEST(OrderedCrawl, KeepsAtMostSixRequestsInFlightPerHostOverReusedConnections) {
    struct Host {
        InFlight inFlight;
        std::mutex mutex;
        std::set<int> clientPorts;
        std::unique_ptr<TestServer> server;
    };
    std::vector<std::unique_ptr<Host>> hosts;
    for (int i = 0; i < 2; ++i) {
        auto host = std::make_unique<Host>();
        host->server = std::make_unique<TestServer>([h = host.get()](httplib::Server& s) {
            manyThreads(s);
            s.Get(R"(/p/\d+)", [h](const httplib::Request& req, auto& res) {
                h->inFlight.enter();
                {
                    const std::lock_guard lock(h->mutex);
                    h->clientPorts.insert(req.remote_port);
                }
                std::this_thread::sleep_for(60ms);
                h->inFlight.leave();
                serveAsIs(res, "page", "text/html");
            });
        });
        hosts.push_back(std::move(host));
    }
    std::vector<std::string> addresses;
    for (int i = 0; i < 40; ++i) {
        addresses.push_back(hosts[i % 2]->server->url("/p/" + std::to_string(i)));
    }
    const TextList list = listOf(addresses);
    CurlFetch fetch;
    for (const CrawledPage& page : crawlAll(fetch, list)) {
        EXPECT_EQ(page.outcome, Outcome::Page);
    }
    for (const auto& host : hosts) {
        EXPECT_LE(host->inFlight.most, 6);
        EXPECT_GT(host->inFlight.most, 1); // downloaded ahead, not one at a time
        const std::lock_guard lock(host->mutex);
        EXPECT_LE(host->clientPorts.size(), 6U);
    }
    const std::size_t portsBefore = hosts[0]->clientPorts.size();
    fetch.fetch(hosts[0]->server->url("/p/99"), kNoCancel);
    EXPECT_EQ(hosts[0]->clientPorts.size(), portsBefore);
}

TEST(OrderedCrawl, StopCancelsEveryDownloadInFlightAndRequestsNothingMore) {
    std::atomic<int> requests{0};
    std::atomic<int> gone{0};
    const TestServer server([&](httplib::Server& s) {
        manyThreads(s);
        s.Get(R"(/drip/\d+)", [&](const auto&, auto& res) {
            ++requests;
            serveDrip(res, gone);
        });
    });
    std::vector<std::string> addresses;
    for (int i = 0; i < 20; ++i) {
        addresses.push_back(server.url("/drip/" + std::to_string(i)));
    }
    const TextList list = listOf(addresses);
    CurlFetch fetch;
    std::atomic<bool> cancel{false};
    const auto sequence = fetch.fetchInOrder(list, cancel);
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread stopper([&] {
        while (requests < 6) {
            std::this_thread::sleep_for(5ms);
        }
        std::this_thread::sleep_for(100ms);
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
        fetch.wake();
    });
    EXPECT_THROW(sequence->next(), FetchCancelled);
    const auto returnedAt = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_LT(returnedAt - cancelledAt, test::kStopWithin);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (gone < 6 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(gone, 6); // every connection in flight was closed
    EXPECT_THROW(sequence->next(), FetchCancelled);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(requests, 6);
}

// A response announced as no page costs its headers, not its body, also after a redirect; the body
// of a redirect is not what decides. An error status stays a failure whatever its type.
TEST(OrderedCrawl, AbandonsWhatIsNoPageAfterItsHeaders) {
    constexpr std::size_t kFilmBytes = std::size_t{32} << 20U; // far more than the socket buffers hold
    std::atomic<std::size_t> filmSent{0};
    std::atomic<bool> filmGone{false};
    const TestServer server([&](httplib::Server& s) {
        s.Get("/film", [&](const auto&, auto& res) {
            res.set_content_provider(kFilmBytes, "video/mp4",
                                     [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         static const std::string piece(std::size_t{64} << 10U, 'v');
                                         const std::size_t length = std::min(piece.size(), kFilmBytes - offset);
                                         if (!sink.write(piece.data(), length)) {
                                             filmGone = true;
                                             return false;
                                         }
                                         filmSent += length;
                                         return true;
                                     });
        });
        s.Get(R"(/typed/(.+))", [](const httplib::Request& req, auto& res) {
            serveAsIs(res, "binary", req.get_param_value("type").c_str());
        });
        s.Get("/named-archive",
              [](const auto&, auto& res) { serveAsIs(res, "7z", "Application/X-7z-Compressed; name=a.7z"); });
        s.Get("/to-film", [](const auto&, auto& res) { res.set_redirect("/film"); });
        s.Get("/page-behind-a-picture", [](const auto&, auto& res) {
            res.status = 302;
            res.set_header("Location", "/typed/page?type=text/html");
            serveAsIs(res, std::string(4096, 'p'), "image/png");
        });
        s.Get("/missing-picture", [](const auto&, auto& res) {
            res.status = 404;
            serveAsIs(res, "none", "image/png");
        });
        s.Get("/empty-archive", [](const auto&, auto& res) { res.set_header("Content-Type", "application/zip"); });
    });
    const std::vector<std::pair<std::string, Outcome>> cases = {
        {"/film", Outcome::NotAPage},
        {"/to-film", Outcome::NotAPage},
        {"/typed/x?type=image/png", Outcome::NotAPage},
        {"/typed/x?type=Audio/OGG", Outcome::NotAPage},
        {"/typed/x?type=font/woff2", Outcome::NotAPage},
        {"/typed/x?type=application/pdf", Outcome::NotAPage},
        {"/typed/x?type=application/octet-stream", Outcome::NotAPage},
        {"/named-archive", Outcome::NotAPage},
        {"/typed/x?type=application/vnd.rar", Outcome::NotAPage},
        {"/typed/x?type=application/x-gzip", Outcome::NotAPage},
        {"/empty-archive", Outcome::NotAPage},
        {"/typed/x?type=text/plain", Outcome::Page},
        {"/typed/x?type=application/xhtml%2Bxml", Outcome::Page},
        {"/typed/x?type=application/json", Outcome::Page},
        {"/page-behind-a-picture", Outcome::Page},
        {"/missing-picture", Outcome::Failed},
    };
    std::vector<std::string> addresses;
    for (const auto& [path, outcome] : cases) {
        addresses.push_back(server.url(path));
    }
    const TextList list = listOf(addresses);
    CurlFetch fetch;
    const std::vector<CrawledPage> pages = crawlAll(fetch, list);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(pages[i].outcome, cases[i].second);
        EXPECT_EQ(describeFailure(pages[i].failure), cases[i].second == Outcome::Failed ? "HTTP 404 Not Found" : "");
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!filmGone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(filmGone);
    EXPECT_LT(filmSent, kFilmBytes / 2);
    // A start page is the user's choice: fetch() downloads it whatever it announces.
    EXPECT_EQ(fetch.fetch(server.url("/typed/x?type=image/png"), kNoCancel).text, "binary");
}

// While the first page is slow, the pages after it are downloaded only up to the buffer bound; a
// page larger than the bound still comes through.
TEST(OrderedCrawl, DownloadsAheadOnlyAsFarAsItsBufferAllows) {
    constexpr std::size_t kKiB = 1024;
    struct Case {
        std::size_t bufferBytes;
        std::size_t pageBytes;
    };
    for (const Case c : {Case{1024 * kKiB, 256 * kKiB}, Case{256 * kKiB, 1024 * kKiB}}) {
        SCOPED_TRACE(c.bufferBytes);
        std::atomic<int> requests{0};
        const TestServer server([&](httplib::Server& s) {
            manyThreads(s);
            s.Get(R"(/p/(\d+))", [&](const httplib::Request& req, auto& res) {
                ++requests;
                if (req.matches[1] == "0") {
                    std::this_thread::sleep_for(400ms);
                }
                serveAsIs(res, std::string(c.pageBytes, 'a'), "text/html");
            });
        });
        std::vector<std::string> addresses;
        for (int i = 0; i < 30; ++i) {
            addresses.push_back(server.url("/p/" + std::to_string(i)));
        }
        const TextList list = listOf(addresses);
        FetchOptions options;
        options.crawlBufferBytes = c.bufferBytes;
        CurlFetch fetch(options);
        const auto sequence = fetch.fetchInOrder(list, kNoCancel);
        EXPECT_EQ(sequence->next().page.text.size(), c.pageBytes);
        // Six requests in flight, then the pages the buffer holds, then one more may have started.
        EXPECT_LE(static_cast<std::size_t>(requests.load()), 6 + c.bufferBytes / c.pageBytes + 1);
        for (std::size_t i = 1; i < addresses.size(); ++i) {
            const CrawledPage page = sequence->next();
            EXPECT_EQ(page.outcome, Outcome::Page);
            EXPECT_EQ(page.page.text.size(), c.pageBytes);
        }
    }
}

} // namespace
} // namespace lumeno

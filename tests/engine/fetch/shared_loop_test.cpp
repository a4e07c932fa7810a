// Fetches of several tasks over one transfer loop, each on a thread of its own, as the command line
// runs them: the per-host limit counted over them all, transfers that move while their task is busy
// elsewhere, and a stop that reaches every waiting thread, even while libcurl is busy on another.

#include "curl_fetch.h"
#include "fetch_probes.h"
#include "test_server.h"

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace lumeno {
namespace {

using namespace std::chrono_literals;
using test::InFlight;
using test::kNoCancel;
using test::TestServer;

// /slow/N answers "page N" after 100 ms, counting the requests in flight.
std::unique_ptr<TestServer> slowServer(InFlight& inFlight) {
    return std::make_unique<TestServer>([&inFlight](httplib::Server& s) {
        s.new_task_queue = [] { return new httplib::ThreadPool(32); };
        s.Get(R"(/slow/(\d+))", [&inFlight](const httplib::Request& req, httplib::Response& res) {
            inFlight.enter();
            std::this_thread::sleep_for(100ms);
            inFlight.leave();
            res.set_content("page " + req.matches[1].str(), "text/plain");
        });
        s.Get("/stall", [](const httplib::Request&, httplib::Response& res) { test::serveStalled(res, "x"); });
    });
}

TextList slowPages(const TestServer& server, int from, int count) {
    TextList list;
    for (int page = from; page < from + count; ++page) {
        list.append(server.url("/slow/" + std::to_string(page)));
    }
    return list;
}

TEST(SharedLoop, TwoCrawlsOnOneHostShareItsSixRequestsAndEachGetsItsPagesInOrder) {
    InFlight inFlight;
    const auto server = slowServer(inFlight);
    SharedDownloads downloads(FetchOptions{}, TransferWidth{32, kMaxRequestsPerOrigin});
    const auto crawl = [&](int from) {
        CurlFetch fetch(downloads);
        const TextList list = slowPages(*server, from, 12);
        const auto sequence = fetch.fetchInOrder(list, kNoCancel);
        std::vector<std::string> texts;
        for (int page = 0; page < 12; ++page) {
            texts.push_back(sequence->next().page.text);
        }
        return texts;
    };
    auto first = std::async(std::launch::async, crawl, 0);
    auto second = std::async(std::launch::async, crawl, 100);
    const std::vector<std::string> firstTexts = first.get();
    const std::vector<std::string> secondTexts = second.get();
    for (int page = 0; page < 12; ++page) {
        EXPECT_EQ(firstTexts[static_cast<std::size_t>(page)], "page " + std::to_string(page));
        EXPECT_EQ(secondTexts[static_cast<std::size_t>(page)], "page " + std::to_string(100 + page));
    }
    // At most the host's limit; more than one, or the limit would hold for want of work.
    EXPECT_LE(inFlight.most.load(), kMaxRequestsPerOrigin);
    EXPECT_GT(inFlight.most.load(), 1);
}

TEST(SharedLoop, ATaskWaitingForAFreeRequestMovesTheTransfersOfATaskThatIsBusy) {
    InFlight inFlight;
    const auto server = slowServer(inFlight);
    SharedDownloads downloads(FetchOptions{}, TransferWidth{32, kMaxRequestsPerOrigin});
    CurlFetch busy(downloads);
    const TextList list = slowPages(*server, 0, 8);
    const auto sequence = busy.fetchInOrder(list, kNoCancel);
    // The first page taken, the next six are in flight: the host's limit. This task now scans, and
    // waits on nothing.
    EXPECT_EQ(sequence->next().page.text, "page 0");

    // Another task wants the host: nobody else moves the transfers, so it must, or wait for ever.
    auto other = std::async(std::launch::async, [&] {
        CurlFetch fetch(downloads);
        return fetch.fetch(server->url("/slow/50"), kNoCancel).text;
    });
    ASSERT_EQ(other.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(other.get(), "page 50");
    for (int page = 1; page < 8; ++page) {
        EXPECT_EQ(sequence->next().page.text, "page " + std::to_string(page));
    }
    EXPECT_LE(inFlight.most.load(), kMaxRequestsPerOrigin);
}

TEST(SharedLoop, AStopReachesEveryThreadWaitingOnTheLoop) {
    InFlight inFlight;
    const auto server = slowServer(inFlight);
    SharedDownloads downloads(FetchOptions{}, TransferWidth{32, kMaxRequestsPerOrigin});
    std::atomic<bool> cancel{false};
    std::atomic<int> waiting{0};
    const auto stalledFetch = [&] {
        CurlFetch fetch(downloads);
        ++waiting;
        try {
            fetch.fetch(server->url("/stall"), cancel);
        } catch (const FetchCancelled&) {
            return true;
        }
        return false;
    };
    std::vector<std::future<bool>> threads;
    for (int thread = 0; thread < 3; ++thread) {
        threads.push_back(std::async(std::launch::async, stalledFetch));
    }
    while (waiting < 3) {
        std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(200ms); // every thread is in its wait, one of them polling
    cancel = true;
    downloads.wake();
    for (auto& thread : threads) {
        ASSERT_EQ(thread.wait_for(2s), std::future_status::ready);
        EXPECT_TRUE(thread.get());
    }
}

// The leader runs libcurl, and so its callbacks, without the loop's lock: a callback that takes its
// time (here the judge of a connection, which never returns until the test lets it) holds up the
// leader's own wait and nothing else. Before, a stop waited for the lock until the callback returned.
TEST(SharedLoop, AStopDoesNotWaitForACallbackOfTheRound) {
    InFlight inFlight;
    const auto server = slowServer(inFlight);
    const TestServer heldSite([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& response) { response.set_content("held", "text/html"); });
    });
    std::promise<void> leading;      // the stalled page is connected: its thread leads the rounds
    std::promise<void> judgingHeld;  // the leader is in the judge of the held site's connection
    std::promise<void> releaseJudge; // set at the end, whatever happened before
    std::future<void> led = leading.get_future();
    std::future<void> judging = judgingHeld.get_future();
    const std::shared_future<void> judgeReleased = releaseJudge.get_future().share();
    std::atomic<bool> leadingSaid{false};
    std::atomic<bool> judgingSaid{false};
    FetchOptions options;
    options.mayConnectTo = [&, heldPort = heldSite.port()](const sockaddr& address) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address); // NOLINT: sockets API
        if (ntohs(v4.sin_port) != heldPort) {
            if (!leadingSaid.exchange(true)) {
                leading.set_value();
            }
            return true;
        }
        if (!judgingSaid.exchange(true)) {
            judgingHeld.set_value();
        }
        judgeReleased.wait();
        return true;
    };
    SharedDownloads downloads(options, TransferWidth{32, kMaxRequestsPerOrigin});
    std::atomic<bool> cancel{false};
    const auto cancelledFetch = [&](const std::string& address) {
        CurlFetch fetch(downloads);
        try {
            fetch.fetch(address, cancel);
        } catch (const FetchCancelled&) {
            return true;
        }
        return false;
    };

    auto leader = std::async(std::launch::async, cancelledFetch, server->url("/stall"));
    const bool ledFirst = led.wait_for(10s) == std::future_status::ready;
    auto waiter = std::async(std::launch::async, cancelledFetch, heldSite.url("/"));
    const bool judged = judging.wait_for(10s) == std::future_status::ready;
    auto stop = std::async(std::launch::async, [&] {
        cancel = true;
        downloads.wake();
    });
    const bool stopReturned = stop.wait_for(10s) == std::future_status::ready;
    const bool waiterReturned = waiter.wait_for(10s) == std::future_status::ready;
    releaseJudge.set_value();

    EXPECT_TRUE(ledFirst);
    EXPECT_TRUE(judged);
    EXPECT_TRUE(stopReturned) << "the stop waited for the callback";
    EXPECT_TRUE(waiterReturned) << "a thread waiting on the loop waited for the callback";
    EXPECT_TRUE(waiter.get());
    EXPECT_TRUE(leader.get());
}

} // namespace
} // namespace lumeno

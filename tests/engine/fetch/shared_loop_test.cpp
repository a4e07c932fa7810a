// Fetches of several tasks over one transfer loop, each on a thread of its own, as the command line
// runs them: the per-host limit counted over them all, transfers that move while their task is busy
// elsewhere, and a stop that reaches every waiting thread.

#include "crawl_probes.h"
#include "curl_fetch.h"
#include "test_server.h"

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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
    SharedDownloads downloads(FetchOptions{}, 32);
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
    EXPECT_EQ(inFlight.most.load(), kMaxRequestsPerHost);
}

TEST(SharedLoop, ATaskWaitingForAFreeRequestMovesTheTransfersOfATaskThatIsBusy) {
    InFlight inFlight;
    const auto server = slowServer(inFlight);
    SharedDownloads downloads(FetchOptions{}, 32);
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
    EXPECT_LE(inFlight.most.load(), kMaxRequestsPerHost);
}

TEST(SharedLoop, AStopReachesEveryThreadWaitingOnTheLoop) {
    InFlight inFlight;
    const auto server = slowServer(inFlight);
    SharedDownloads downloads(FetchOptions{}, 32);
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

} // namespace
} // namespace lumeno

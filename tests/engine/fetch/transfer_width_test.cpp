// The width of a run's shared downloads: never more requests in flight than it allows in all and to
// one origin, and that many reached when enough origins wait; a stop at full width that ends every
// download at once; an origin given up for the whole run, its waiting pages and later start pages
// never requested.

#include "curl_fetch.h"
#include "fetch_probes.h"
#include "host_time_outs.h"
#include "in_flight.h"
#include "promised_times.h"
#include "shared_downloads.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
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

// One origin: /slow/N answers after 200 ms, counted in its own and in the run's requests in flight;
// /stall sends a byte and then nothing, counted as it arrives.
struct Origin {
    InFlight own;
    std::atomic<int> stalled{0};
    std::unique_ptr<TestServer> server;

    explicit Origin(InFlight& all) {
        server = std::make_unique<TestServer>([this, &all](httplib::Server& s) {
            s.new_task_queue = [] { return new httplib::ThreadPool(16); };
            s.Get(R"(/slow/(\d+))", [this, &all](const httplib::Request& req, httplib::Response& res) {
                own.enter();
                all.enter();
                std::this_thread::sleep_for(200ms);
                all.leave();
                own.leave();
                res.set_content("page " + req.matches[1].str(), "text/plain");
            });
            s.Get(R"(/stall/(\d+))", [this](const httplib::Request&, httplib::Response& res) {
                ++stalled;
                test::serveStalled(res, "x");
            });
        });
    }
};

TextList pagesOf(const Origin& origin, const std::string& kind, int count) {
    TextList list;
    for (int page = 0; page < count; ++page) {
        list.append(origin.server->url("/" + kind + "/" + std::to_string(page)));
    }
    return list;
}

TEST(TransferWidth, NeverMoreInFlightThanTheWidthAndTheWidthReachedWhenEnoughOriginsWait) {
    constexpr TransferWidth kWidth{8, 2};
    constexpr int kOrigins = 6; // 12 requests wanted at once: more than the width in all
    InFlight all;
    std::vector<std::unique_ptr<Origin>> origins;
    origins.reserve(kOrigins);
    for (int i = 0; i < kOrigins; ++i) {
        origins.push_back(std::make_unique<Origin>(all));
    }
    SharedDownloads downloads(FetchOptions{}, kWidth);
    std::vector<std::future<std::vector<CrawledPage>>> crawls;
    crawls.reserve(origins.size());
    for (const auto& origin : origins) {
        crawls.push_back(std::async(std::launch::async, [&downloads, &origin] {
            CurlFetch fetch(downloads);
            const TextList list = pagesOf(*origin, "slow", 8);
            return test::crawlAll(fetch, list);
        }));
    }
    for (auto& crawl : crawls) {
        const std::vector<CrawledPage> pages = crawl.get();
        ASSERT_EQ(pages.size(), 8U);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            EXPECT_EQ(pages[page].page.text, "page " + std::to_string(page));
        }
    }
    EXPECT_EQ(all.most.load(), kWidth.inAll);
    for (const auto& origin : origins) {
        EXPECT_EQ(origin->own.most.load(), kWidth.perOrigin);
    }
}

TEST(TransferWidth, AStopAtFullWidthEndsEveryDownloadWithinThePromisedTime) {
    constexpr TransferWidth kWidth{24, 6};
    InFlight unused;
    std::vector<std::unique_ptr<Origin>> origins;
    origins.reserve(5);
    for (int i = 0; i < 5; ++i) {
        origins.push_back(std::make_unique<Origin>(unused));
    }
    SharedDownloads downloads(FetchOptions{}, kWidth);
    std::atomic<bool> cancel{false};
    std::vector<std::future<bool>> crawls;
    crawls.reserve(origins.size());
    for (const auto& origin : origins) {
        crawls.push_back(std::async(std::launch::async, [&downloads, &origin, &cancel] {
            CurlFetch fetch(downloads);
            const TextList list = pagesOf(*origin, "stall", 8);
            const auto sequence = fetch.fetchInOrder(list, cancel);
            try {
                sequence->next();
            } catch (const FetchCancelled&) {
                return true;
            }
            return false;
        }));
    }
    const auto arrived = [&] {
        int count = 0;
        for (const auto& origin : origins) {
            count += origin->stalled.load();
        }
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + test::kEventDeadline;
    while (arrived() < kWidth.inAll && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(arrived(), kWidth.inAll);

    const auto stopped = std::chrono::steady_clock::now();
    cancel = true;
    downloads.wake();
    for (auto& crawl : crawls) {
        ASSERT_EQ(crawl.wait_until(stopped + test::kStopWithin), std::future_status::ready);
        EXPECT_TRUE(crawl.get());
    }
}

// Three pages of one origin time out in a row: the origin is given up for the shared downloads'
// life. Its pages waiting for a free request are failed unrequested, and so is the start page of
// another task on it.
TEST(TransferWidth, AnOriginGivenUpIsGivenUpForTheRunPagesWaitingForItsTurnIncluded) {
    constexpr TransferWidth kWidth{24, 3};
    InFlight unused;
    Origin silent(unused);
    FetchOptions options;
    options.pageTimeout = 300ms;
    SharedDownloads downloads(options, kWidth);

    CurlFetch first(downloads);
    const TextList list = pagesOf(silent, "stall", 12);
    const std::vector<CrawledPage> pages = test::crawlAll(first, list);
    ASSERT_EQ(pages.size(), 12U);
    // The origin's three, and at most one more for each time-out before the third freed a request,
    // time out; every page after them is given up unrequested. Counted by how the pages ended: under
    // load a request may time out before the server has taken it.
    const auto timedOut =
        static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(), [](const CrawledPage& crawled) {
            return crawled.failure.kind == FailureKind::TimedOut;
        }));
    EXPECT_GE(timedOut, static_cast<std::size_t>(kMaxHostTimeOuts));
    EXPECT_LE(timedOut, static_cast<std::size_t>(kWidth.perOrigin + kMaxHostTimeOuts - 1));
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pages[page].outcome, CrawledPage::Outcome::Failed);
        EXPECT_EQ(pages[page].failure.kind, page < timedOut ? FailureKind::TimedOut : FailureKind::HostGivenUp);
    }

    CurlFetch second(downloads);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(test::fetchFailure(second, silent.server->url("/stall/99")).kind, FailureKind::HostGivenUp);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, options.pageTimeout);
    // The server saw no request beyond the pages that timed out: none for the page given up.
    EXPECT_LE(static_cast<std::size_t>(silent.stalled.load()), timedOut);
}

} // namespace
} // namespace lumeno

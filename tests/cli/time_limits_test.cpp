// Pages that never end, as a script running the command line meets them: the time limit every page
// has by default, a host of never-ending pages given up without another request, and a start
// address stuck on its server that holds back only itself.

#include "child_process.h"
#include "test_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// --timeout 0 is no limit at all, not a limit of nothing: a page that takes its time is scanned.
TEST(CliTimeLimits, TimeoutZeroIsNoLimit) {
    const TestServer site([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            std::this_thread::sleep_for(300ms);
            html(res, "patient@site.example");
        });
    });
    const ChildOutcome run = runCli({"-m", "current", "--timeout", "0", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "patient@site.example\n");
}

// The limit the user gets without asking: a page that keeps sending fails after a minute, named
// with the limit, and the other start address of the run is scanned meanwhile. (This test waits the
// minute; ctest gives it a longer time of its own.)
TEST(CliDefaultLimit, APageThatKeepsSendingFailsAfterTheDefaultMinute) {
    const TestServer tarpit([](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { dripForever(res); }); });
    const TestServer site(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { html(res, "ok@site.example"); }); });
    const std::string stuck = tarpit.url("/");
    const std::string healthy = site.url("/");
    const auto start = Clock::now();
    const ChildOutcome run = runCli({"--format", "jsonl", "--depth", "0", stuck, healthy});
    const auto took = Clock::now() - start;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "lumeno-mailscan-cli: " + stuck + ": not whole within its time limit of 60 s\n");
    EXPECT_EQ(run.out, R"({"failure": ")" + stuck +
                           R"(", "kind": "timeout", "message": "not whole within its time limit of 60 s", "start": ")" +
                           stuck + "\"}\n" + R"({"address": "ok@site.example", "page": ")" + healthy +
                           R"(", "start": ")" + healthy + "\"}\n");
    EXPECT_GE(took, 60s);
}

// Every page of one host drips for ever. The six the per-host limit lets out at once time out
// together; a slot one of the first two time-outs frees may let out one more before the third gives
// the host up. Every page after those fails at once, named as given up, and the server never sees a
// request for it.
TEST(CliTimeLimits, AHostOfNeverEndingPagesIsGivenUpAndItsOtherPagesAreNotRequested) {
    constexpr int kPages = 12;
    std::mutex mutex;
    std::vector<std::string> requested;
    std::string links;
    for (int page = 1; page <= kPages; ++page) {
        links += "<a href=p" + std::to_string(page) + ">";
    }
    const TestServer site([&](httplib::Server& s) {
        s.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
            const std::lock_guard held(mutex);
            requested.push_back(request.path);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.Get("/", [&](const auto&, auto& res) { html(res, links); });
        s.Get(R"(/p\d+)", [](const auto&, auto& res) { dripForever(res); });
    });
    const ChildOutcome run = runCli({"--format", "jsonl", "--timeout", "1", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string timedOut = "not whole within its time limit of 1 s";
    const std::string givenUp = "not requested: its host timed out 3 times in a row and was given up";
    const std::lock_guard held(mutex);
    // The pages that timed out come first, in list order: as many as were requested.
    const int timedOutPages = static_cast<int>(std::count(requested.begin(), requested.end(), "/")) == 1
                                  ? static_cast<int>(requested.size()) - 1
                                  : -1;
    EXPECT_GE(timedOutPages, 6);
    EXPECT_LE(timedOutPages, 6 + 2);
    std::string expected;
    std::string expectedErrors;
    std::vector<std::string> expectedRequests{"/"};
    for (int page = 1; page <= kPages; ++page) {
        const std::string path = "/p" + std::to_string(page);
        const std::string address = site.url(path);
        const bool requestedPage = page <= timedOutPages;
        const std::string& message = requestedPage ? timedOut : givenUp;
        expected.append(R"({"failure": ")").append(address).append(R"(", "kind": ")");
        expected.append(requestedPage ? "timeout" : "host-given-up").append(R"(", "message": ")").append(message);
        expected.append(R"(", "start": ")").append(site.url("/")).append("\"}\n");
        expectedErrors.append("lumeno-mailscan-cli: ").append(address).append(": ").append(message).append("\n");
        if (requestedPage) {
            expectedRequests.push_back(path);
        }
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, expectedErrors);
    std::sort(requested.begin(), requested.end());
    std::sort(expectedRequests.begin(), expectedRequests.end());
    EXPECT_EQ(requested, expectedRequests);
}

// The first start address's server holds its answer until every later one has been answered, far
// more of them than there are jobs: with eight jobs they all are, the first one waiting for nothing
// but its own server. The output is still byte for byte that of one job.
TEST(CliTimeLimits, AStuckStartAddressHoldsBackOnlyItselfAndTheOutputIsThatOfOneJob) {
    constexpr int kHealthy = 120;
    std::mutex mutex;
    std::condition_variable answered;
    int healthyAnswered = 0;
    bool holding = true;
    bool allAnsweredWhileHeld = false;
    const TestServer sites([&](httplib::Server& s) {
        s.new_task_queue = [] { return new httplib::ThreadPool(16); };
        s.Get("/stuck/", [&](const auto&, auto& res) {
            std::unique_lock held(mutex);
            if (holding) {
                allAnsweredWhileHeld = answered.wait_for(held, 30s, [&] { return healthyAnswered == kHealthy; });
            }
            html(res, "stuck@site.example");
        });
        s.Get(R"(/site(\d+)/)", [&](const auto& req, auto& res) {
            html(res, "<p>site" + req.matches[1].str() + "@site.example</p>");
            const std::lock_guard held(mutex);
            ++healthyAnswered;
            answered.notify_all();
        });
    });
    std::string list = sites.url("/stuck/") + "\n";
    for (int site = 0; site < kHealthy; ++site) {
        list += sites.url("/site" + std::to_string(site) + "/") + "\n";
    }
    const ChildOutcome eight = runCli({"--format", "jsonl", "--depth", "0", "--jobs", "8", "--input", "-"}, list);
    EXPECT_EQ(eight.exitStatus, 0) << eight.err;
    {
        const std::lock_guard held(mutex);
        EXPECT_TRUE(allAnsweredWhileHeld) << healthyAnswered << " of " << kHealthy << " answered";
        holding = false;
    }
    const ChildOutcome one = runCli({"--format", "jsonl", "--depth", "0", "--jobs", "1", "--input", "-"}, list);
    EXPECT_EQ(eight.out, one.out);
    EXPECT_TRUE(one.out.starts_with(R"({"address": "stuck@site.example")")) << one.out;
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), kHealthy + 1);
}

// --site-time: a start address whose pages come one at a time ends when its budget is spent, with
// what it found; its pages not yet requested are named as skipped for the budget, not failed, and
// the next start address has a budget of its own.
TEST(CliSiteTime, AStartAddressEndsWhenItsBudgetIsSpent) {
    std::mutex oneAtATime;
    const TestServer slow([&](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            std::string links;
            for (int number = 0; number < 12; ++number) {
                links += "<a href=" + std::to_string(number) + ".html>x</a>";
            }
            html(res, links);
        });
        s.Get(R"(/(\d+)\.html)", [&](const httplib::Request& request, auto& res) {
            const std::lock_guard lock(oneAtATime);
            std::this_thread::sleep_for(250ms);
            html(res, "page" + request.matches[1].str() + "@slow.example");
        });
    });
    const TestServer quick([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "<a href=a.html>a</a>"); });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, "quick@quick.example"); });
    });
    const ChildOutcome run = runCli({"--site-time", "1", "-f", "jsonl", "-j", "1", slow.url("/"), quick.url("/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const auto count = [&run](std::string_view text) {
        std::size_t found = 0;
        for (std::size_t at = run.out.find(text); at != std::string::npos; at = run.out.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    // 12 pages of a quarter of a second each, one at a time, in a second: some found, the rest skipped.
    const std::size_t found = count("@slow.example");
    const std::size_t skipped = count("\"kind\": \"site-time\"");
    EXPECT_GT(found, 0U);
    EXPECT_GT(skipped, 0U);
    EXPECT_EQ(found + skipped, 12U) << run.out;
    EXPECT_EQ(count("\"failure\""), 0U);
    EXPECT_NE(run.out.find("\"message\": \"not requested: the start address's time budget of 1 s was spent\""),
              std::string::npos);
    EXPECT_EQ(count("quick@quick.example"), 1U);
    // Standard error says it once for the start address, with the number of pages left.
    EXPECT_NE(run.err.find("lumeno-mailscan-cli: " + slow.url("/") +
                           ": skipped: not requested: the start address's time budget of 1 s was spent: " +
                           std::to_string(skipped) + " page"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("time budget", run.err.find("time budget") + 1), std::string::npos) << run.err;

    for (const std::string bad : {"0", "-1", "x", "1d", "9999999"}) {
        const ChildOutcome refused = runCli({"--site-time", bad, quick.url("/")});
        EXPECT_EQ(refused.exitStatus, 2) << bad;
    }
}

} // namespace
} // namespace lumeno::test

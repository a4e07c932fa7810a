// Pages that never end, in whole tasks as the window runs them: a page that keeps sending a little
// fails at its time limit, a host whose pages keep timing out is given up without another request,
// and a redirect's headers buy a silent server no second stall period.

#include "host_time_outs.h"
#include "raw_server.h"
#include "task_harness.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kDripHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";

// The tarpit of test_server.h from a raw server, whose connection the test holds.
void dripForeverOn(RawServer& server, int connection) {
    RawServer::send(connection, kDripHead);
    while (!server.stopping() && RawServer::send(connection, "<p>still coming</p>\n")) {
        std::this_thread::sleep_for(50ms);
    }
}

Lines crawlFailures(const Task& task) {
    Lines failures;
    for (const std::string& status : task.writes("status")) {
        if (status.starts_with("下载时发生错误:")) {
            failures.push_back(status);
        }
    }
    return failures;
}

FetchOptions pageLimit(std::chrono::milliseconds limit) {
    FetchOptions options;
    options.pageTimeout = limit;
    return options;
}

TEST(TimeLimits, APageThatKeepsSendingFailsAtItsTimeLimitAsStartPageAndAsCrawledPage) {
    const RawServer tarpit([](RawServer& s, int c) { dripForeverOn(s, c); });
    const TestServer site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            html(res, "<a href=first.html> <a href=" + tarpit.url("/") + "> <a href=last.html>");
        });
        s.Get("/first.html", [](const auto&, auto& res) { html(res, "first@pa.ge"); });
        s.Get("/last.html", [](const auto&, auto& res) { html(res, "last@pa.ge"); });
    });
    const std::string failure = "页面超过 500 毫秒时限仍未下载完";

    Task start(pageLimit(500ms));
    start.view.address = tarpit.url("/");
    start.view.subPages = false;
    EngineSteps::press(start.engine, start.view.request());
    EXPECT_EQ(start.writes("status").back(), "发生错误:" + failure);

    Task crawl(pageLimit(500ms));
    crawl.view.address = site.url("/");
    EngineSteps::press(crawl.engine, crawl.view.request());
    EXPECT_EQ(crawlFailures(crawl), Lines{"下载时发生错误:" + failure});
    EXPECT_EQ(crawl.view.mails.items(), (Lines{"first@pa.ge", "last@pa.ge"}));
    EXPECT_EQ(crawl.writes("status").back(), "任务结束");
}

// Paced so that the stuck host's requests go out one at a time, a page's time limit apart and more:
// the host is given up after exactly kMaxHostTimeOuts of them, and its later pages are never asked
// for, while the pages of the other host in between and after are crawled.
TEST(TimeLimits, AHostThatKeepsTimingOutIsGivenUpAndItsOtherPagesAreNotRequested) {
    static_assert(kMaxHostTimeOuts == 3, "the list below has three pages that time out before the rest");
    const LoggingSite stuck(
        [](httplib::Server& s) { s.Get(R"(/p\d)", [](const auto&, auto& res) { dripForever(res); }); });
    const TestServer site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            html(res, "<a href=" + stuck.url("/p1") + "> <a href=a.html> <a href=" + stuck.url("/p2") +
                          "> <a href=b.html> <a href=" + stuck.url("/p3") + "> <a href=" + stuck.url("/p4") +
                          "> <a href=c.html> <a href=" + stuck.url("/p5") + ">");
        });
        for (const char* name : {"a", "b", "c"}) {
            s.Get("/" + std::string(name) + ".html",
                  [name](const auto&, auto& res) { html(res, std::string(name) + "@pa.ge"); });
        }
    });
    FetchOptions options = pageLimit(300ms);
    options.hostInterval = 900ms;
    Task task(options);
    task.view.address = site.url("/");
    EngineSteps::press(task.engine, task.view.request());

    const std::string timedOut = "下载时发生错误:页面超过 300 毫秒时限仍未下载完";
    const std::string givenUp = "下载时发生错误:未请求:该主机已连续 3 次超时,放弃其余页面";
    EXPECT_EQ(crawlFailures(task), (Lines{timedOut, timedOut, timedOut, givenUp, givenUp}));
    EXPECT_EQ(stuck.paths(), (Lines{"/p1", "/p2", "/p3"}));
    EXPECT_EQ(task.view.mails.items(), (Lines{"a@pa.ge", "b@pa.ge", "c@pa.ge"}));
    EXPECT_EQ(task.writes("status").back(), "任务结束");
}

// The stall rule counts the body alone: a redirect's headers (well over the 100 bytes a period asks
// for) followed by a server that sends its headers and then nothing fail one stall period after the
// request, not two.
TEST(TimeLimits, ARedirectThenSilenceFailsAtTheStallTime) {
    const RawServer silent([](RawServer& s, int c) {
        RawServer::send(c, kDripHead);
        while (!s.stopping()) {
            std::this_thread::sleep_for(10ms);
        }
    });
    const std::string moved = "HTTP/1.1 301 Moved Permanently\r\nServer: nginx/1.22.1\r\n"
                              "Content-Type: text/html\r\nContent-Length: 0\r\nConnection: close\r\nLocation: " +
                              silent.url("/") + "\r\n\r\n";
    const RawServer redirect([&](RawServer&, int c) { RawServer::send(c, moved); });
    FetchOptions options;
    options.stallTime = 2s;
    Task task(options);
    task.view.address = redirect.url("/");
    task.view.subPages = false;
    const auto start = Clock::now();
    EngineSteps::press(task.engine, task.view.request());
    EXPECT_LT(Clock::now() - start, 2 * options.stallTime);
    EXPECT_EQ(task.writes("status").back(), "发生错误:下载停滞:2 秒内收到的数据不足 100 字节");
}

} // namespace
} // namespace lumeno::test

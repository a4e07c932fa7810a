// Servers that misbehave in every way a user may meet: the task must end, or the crawl go on, with
// a clear text, nothing already listed lost, and nothing read but http and https.

#include "ascii.h"
#include "case_names.h"
#include "raw_server.h"
#include "task_harness.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

// A small cap, so that a page over it shows at once. The stall time stays the default 30 s: no pause
// of a loaded machine or a sanitizer comes near it, so a slow test server cannot turn the failure a
// test expects into a stall.
FetchOptions capLimits() {
    FetchOptions options;
    options.connectTimeout = 2s;
    options.maxPageBytes = std::size_t{1} << 20U;
    return options;
}

// For the tests a stall is meant to end: a stall shows within a second.
FetchOptions stallLimits() {
    FetchOptions options = capLimits();
    options.stallTime = 1s;
    return options;
}

void waitUntilStopping(const RawServer& server) {
    while (!server.stopping()) {
        std::this_thread::sleep_for(10ms);
    }
}

constexpr std::string_view kOkHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n";

// What the user reads after "发生错误:" when a download fails: one of this program's own texts,
// exactly, or libcurl's description, whose wording changes between libcurl releases: that one must
// hold `curlKeyword` in any case and be none of our own texts.
struct Failure {
    std::string ownText;
    std::string curlKeyword;
};

Failure ownText(std::string text) {
    return {std::move(text), ""};
}

Failure curlText(std::string keyword) {
    return {"", std::move(keyword)};
}

const std::string kStall = "下载停滞:1 秒内收到的数据不足 100 字节";
const std::string kCap = "页面超过 1 MiB 上限";

void expectFailure(const std::string& shown, std::string_view prefix, const Failure& failure) {
    ASSERT_TRUE(shown.starts_with(prefix)) << shown;
    const std::string detail = shown.substr(prefix.size());
    if (!failure.ownText.empty()) {
        EXPECT_EQ(detail, failure.ownText);
        return;
    }
    EXPECT_FALSE(detail.empty());
    EXPECT_NE(detail, kStall);
    EXPECT_NE(detail, kCap);
    EXPECT_FALSE(detail.starts_with("HTTP ")) << detail;
    EXPECT_NE(ascii::lowered(detail).find(ascii::lowered(failure.curlKeyword)), std::string::npos) << detail;
}

// An answer whose header block runs past 3 MiB. It is ready before any server starts: a server that
// spends a second composing its answer has stalled, as the client sees it (composing 5 MB line by
// line took that long under ThreadSanitizer, and the task failed for a stall, not for the headers).
std::string severalMegabytesOfHeaders() {
    std::string lines = "X-Padding: " + std::string(80, 'p') + "\r\n";
    while (lines.size() < (std::size_t{3} << 20U)) {
        lines += lines;
    }
    return std::string(kOkHead) + lines + "Content-Length: 10\r\n\r\n ab@cd.ef ";
}

// One misbehaving server: how it answers, and what the user reads in the status line after a
// current-page task against it.
struct HostileCase {
    const char* name;
    RawServer::Handler answer;
    Failure failure;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
    return out << c.name;
}

const std::vector<HostileCase> kCases{
    {"accepts and never answers", [](RawServer& s, int) { waitUntilStopping(s); }, ownText(kStall)},
    {"drips one byte a second",
     [](RawServer& s, int c) {
         RawServer::send(c, std::string(kOkHead) + "\r\n");
         while (!s.stopping() && RawServer::send(c, "a")) {
             std::this_thread::sleep_for(1s);
         }
     },
     ownText(kStall)},
    {"endless body",
     [](RawServer&, int c) {
         const std::string chunk(64 * 1024, 'x');
         RawServer::send(c, std::string(kOkHead) + "\r\n");
         while (RawServer::send(c, chunk)) {
         }
     },
     ownText(kCap)},
    {"announces 1 GiB",
     [](RawServer&, int c) {
         RawServer::send(c, std::string(kOkHead) + "Content-Length: 1073741824\r\n\r\n");
         const std::string chunk(64 * 1024, 'x');
         while (RawServer::send(c, chunk)) {
         }
     },
     ownText(kCap)},
    {"broken chunked encoding",
     [](RawServer&, int c) {
         RawServer::send(c, std::string(kOkHead) + "Transfer-Encoding: chunked\r\n\r\n5\r\nab@cd\r\nzz\r\nmore\r\n");
     },
     curlText("chunk")},
    {"connection reset in mid-body",
     [](RawServer&, int c) {
         RawServer::send(c, std::string(kOkHead) + "Content-Length: 1000\r\n\r\n ab@cd.ef ");
         std::this_thread::sleep_for(50ms);
         RawServer::reset(c);
     },
     curlText("reset")},
    {"redirect to file",
     [](RawServer&, int c) {
         RawServer::send(c, "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
     },
     curlText("file")},
    {"redirect to ftp",
     [](RawServer&, int c) {
         RawServer::send(c, "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n");
     },
     curlText("ftp")},
    {"redirect to gopher",
     [](RawServer&, int c) {
         RawServer::send(c, "HTTP/1.1 302 Found\r\nLocation: gopher://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n");
     },
     curlText("gopher")},
    {"header block of several megabytes",
     [answer = severalMegabytesOfHeaders()](RawServer&, int c) { RawServer::send(c, answer); }, curlText("header")},
};

const HostileCase& caseNamed(std::string_view name) {
    const auto found = std::find_if(kCases.begin(), kCases.end(), [&](const HostileCase& c) { return c.name == name; });
    if (found == kCases.end()) {
        throw std::invalid_argument("no hostile case named " + std::string(name));
    }
    return *found;
}

class HostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, EndsTheTaskWithAClearText) {
    const RawServer server(GetParam().answer);
    Task task(GetParam().failure.ownText == kStall ? stallLimits() : capLimits());
    task.view.address = server.url("/");
    task.view.subPages = false;
    EngineSteps::press(task.engine, task.view.request());
    expectFailure(task.writes("status").back(), "发生错误:", GetParam().failure);
    EXPECT_TRUE(task.writes("message").empty());
    EXPECT_EQ(task.view.caption, "开始扫描");
    EXPECT_TRUE(task.view.enabled);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, ::testing::ValuesIn(kCases), RowName{});

TEST(HostileServer, RedirectLoopFails) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/loop/", [](const auto&, auto& res) { res.set_redirect("/loop/"); }); });
    Task task(capLimits());
    task.view.address = server.url("/loop/");
    task.view.subPages = false;
    EngineSteps::press(task.engine, task.view.request());
    expectFailure(task.writes("status").back(), "发生错误:", curlText("redirect"));
}

TEST(HostileServer, TlsAgainstAPlainHttpPortFails) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { res.set_content("x", "text/html"); }); });
    Task task(capLimits());
    task.view.address = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    task.view.subPages = false;
    EngineSteps::press(task.engine, task.view.request());
    expectFailure(task.writes("status").back(), "发生错误:", curlText("SSL"));
}

// Content that is no clean text still scans: whatever decodes around the addresses.
struct ContentCase {
    const char* name;
    std::string contentType;
    std::string body;
};

TEST(HostileContent, AddressesSurviveBinaryBrokenOrMislabelledText) {
    const std::vector<ContentCase> cases{
        {"binary image", "image/png",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xd8 ab@cd.ef \x00\x01 gh@ij.kl ", 41)},
        {"invalid UTF-8", "text/html; charset=utf-8", "\xc0\xaf ab@cd.ef \xc3\x28 gh@ij.kl \xff \xe2\x82"},
        {"bogus declared charset", "text/html; charset=no-such-charset", " ab@cd.ef gh@ij.kl "},
        {"NUL bytes", "text/html", std::string(" ab@cd.ef\0gh@ij.kl\0", 20)},
    };
    for (const auto& c : cases) {
        const TestServer server([&](httplib::Server& s) {
            s.Get("/", [&](const auto&, auto& res) { res.set_content(c.body, c.contentType); });
        });
        Task task(capLimits());
        task.view.address = server.url("/");
        task.view.subPages = false;
        EngineSteps::press(task.engine, task.view.request());
        EXPECT_EQ(task.view.mails.items(), (Lines{"ab@cd.ef", "gh@ij.kl"})) << c.name;
        EXPECT_EQ(task.writes("status").back(), "网页分析完毕") << c.name;
    }
}

TEST(HostileServer, TheCrawlGoesOnPastEveryBadServerAndKeepsWhatItListed) {
    const HostileCase& stalledCase = caseNamed("accepts and never answers");
    const HostileCase& endlessCase = caseNamed("endless body");
    const HostileCase& resetCase = caseNamed("connection reset in mid-body");
    const HostileCase& toFileCase = caseNamed("redirect to file");
    const RawServer stalled(stalledCase.answer);
    const RawServer endless(endlessCase.answer);
    const RawServer reset(resetCase.answer);
    const RawServer toFile(toFileCase.answer);
    const TestServer site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            res.set_content("<a href=first.html><a href=" + stalled.url("/") + "><a href=" + endless.url("/") +
                                "><a href=" + reset.url("/") + "><a href=" + toFile.url("/") + "><a href=last.html>",
                            "text/html");
        });
        s.Get("/first.html", [](const auto&, auto& res) { res.set_content(" first@pa.ge ", "text/html"); });
        s.Get("/last.html", [](const auto&, auto& res) { res.set_content(" last@pa.ge ", "text/html"); });
    });
    Task task(stallLimits());
    task.view.address = site.url("/");
    EngineSteps::press(task.engine, task.view.request());

    EXPECT_EQ(task.view.pages.size(), 6U);
    EXPECT_EQ(task.view.mails.items(), (Lines{"first@pa.ge", "last@pa.ge"}));
    Lines failures;
    for (const auto& status : task.writes("status")) {
        if (status.starts_with("下载时发生错误:")) {
            failures.push_back(status);
        }
    }
    const std::vector<const HostileCase*> inOrder{&stalledCase, &endlessCase, &resetCase, &toFileCase};
    ASSERT_EQ(failures.size(), inOrder.size());
    for (std::size_t at = 0; at < inOrder.size(); ++at) {
        SCOPED_TRACE(inOrder[at]->name);
        expectFailure(failures[at], "下载时发生错误:", inOrder[at]->failure);
    }
    EXPECT_EQ(task.writes("status").back(), "任务结束");
}

} // namespace
} // namespace lumeno::test

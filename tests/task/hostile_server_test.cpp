// Servers that misbehave in every way a user may meet: the task must end, or the crawl go on, with
// a clear text, nothing already listed lost, and nothing read but http and https.

#include "raw_server.h"
#include "task_harness.h"

#include <chrono>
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

constexpr std::string_view kStalled = "发生错误:下载停滞:1 秒内收到的数据不足 100 字节";

void waitUntilStopping(const RawServer& server) {
    while (!server.stopping()) {
        std::this_thread::sleep_for(10ms);
    }
}

constexpr std::string_view kOkHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n";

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
// current-page task against it (that text, or a text beginning with it where a count follows).
struct HostileCase {
    const char* name;
    RawServer::Handler answer;
    std::string status;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
    return out << c.name;
}

const std::vector<HostileCase> kCases{
    {"accepts and never answers", [](RawServer& s, int) { waitUntilStopping(s); }, std::string(kStalled)},
    {"drips one byte a second",
     [](RawServer& s, int c) {
         RawServer::send(c, std::string(kOkHead) + "\r\n");
         while (!s.stopping() && RawServer::send(c, "a")) {
             std::this_thread::sleep_for(1s);
         }
     },
     std::string(kStalled)},
    {"endless body",
     [](RawServer&, int c) {
         const std::string chunk(64 * 1024, 'x');
         RawServer::send(c, std::string(kOkHead) + "\r\n");
         while (RawServer::send(c, chunk)) {
         }
     },
     "发生错误:页面超过 1 MiB 上限"},
    {"announces 1 GiB",
     [](RawServer&, int c) {
         RawServer::send(c, std::string(kOkHead) + "Content-Length: 1073741824\r\n\r\n");
         const std::string chunk(64 * 1024, 'x');
         while (RawServer::send(c, chunk)) {
         }
     },
     "发生错误:页面超过 1 MiB 上限"},
    {"broken chunked encoding",
     [](RawServer&, int c) {
         RawServer::send(c, std::string(kOkHead) + "Transfer-Encoding: chunked\r\n\r\n5\r\nab@cd\r\nzz\r\nmore\r\n");
     },
     "发生错误:Illegal or missing hexadecimal sequence in chunked-encoding"},
    {"connection reset in mid-body",
     [](RawServer&, int c) {
         RawServer::send(c, std::string(kOkHead) + "Content-Length: 1000\r\n\r\n ab@cd.ef ");
         std::this_thread::sleep_for(50ms);
         RawServer::reset(c);
     },
     "发生错误:Recv failure: Connection reset by peer"},
    {"redirect to file",
     [](RawServer&, int c) {
         RawServer::send(c, "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
     },
     "发生错误:Protocol \"file\" not supported or disabled in libcurl"},
    {"redirect to ftp",
     [](RawServer&, int c) {
         RawServer::send(c, "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n");
     },
     "发生错误:Protocol \"ftp\" not supported or disabled in libcurl"},
    {"redirect to gopher",
     [](RawServer&, int c) {
         RawServer::send(c, "HTTP/1.1 302 Found\r\nLocation: gopher://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n");
     },
     "发生错误:Protocol \"gopher\" not supported or disabled in libcurl"},
    {"header block of several megabytes",
     [answer = severalMegabytesOfHeaders()](RawServer&, int c) { RawServer::send(c, answer); },
     "发生错误:Too large response headers: "},
};

class HostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, EndsTheTaskWithAClearText) {
    const RawServer server(GetParam().answer);
    Task task(GetParam().status == kStalled ? stallLimits() : capLimits());
    task.view.address = server.url("/");
    task.view.subPages = false;
    task.engine.CmdScan_Click();
    const std::string shown = task.writes("status").back();
    EXPECT_TRUE(shown.starts_with(GetParam().status)) << shown;
    EXPECT_TRUE(task.writes("message").empty());
    EXPECT_EQ(task.view.caption, "开始扫描");
    EXPECT_TRUE(task.view.enabled);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
});

TEST(HostileServer, RedirectLoopFails) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/loop/", [](const auto&, auto& res) { res.set_redirect("/loop/"); }); });
    Task task(capLimits());
    task.view.address = server.url("/loop");
    task.view.subPages = false;
    task.engine.CmdScan_Click();
    EXPECT_EQ(task.writes("status").back(), "发生错误:Maximum (10) redirects followed");
}

TEST(HostileServer, TlsAgainstAPlainHttpPortFails) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { res.set_content("x", "text/html"); }); });
    Task task(capLimits());
    task.view.address = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    task.view.subPages = false;
    task.engine.CmdScan_Click();
    EXPECT_TRUE(task.writes("status").back().starts_with("发生错误:")) << task.writes("status").back();
    EXPECT_NE(task.writes("status").back().find("SSL"), std::string::npos) << task.writes("status").back();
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
        task.engine.CmdScan_Click();
        EXPECT_EQ(task.view.mails.items(), (Lines{"ab@cd.ef", "gh@ij.kl"})) << c.name;
        EXPECT_EQ(task.writes("status").back(), "网页分析完毕") << c.name;
    }
}

TEST(HostileServer, TheCrawlGoesOnPastEveryBadServerAndKeepsWhatItListed) {
    const RawServer stalled(kCases[0].answer);
    const RawServer endless(kCases[2].answer);
    const RawServer reset(kCases[5].answer);
    const RawServer toFile(kCases[6].answer);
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
    task.engine.CmdScan_Click();

    EXPECT_EQ(task.view.pages.size(), 6U);
    EXPECT_EQ(task.view.mails.items(), (Lines{"first@pa.ge", "last@pa.ge"}));
    Lines failures;
    for (const auto& status : task.writes("status")) {
        if (status.starts_with("下载时发生错误:")) {
            failures.push_back(status);
        }
    }
    EXPECT_EQ(failures,
              (Lines{"下载时发生错误:下载停滞:1 秒内收到的数据不足 100 字节", "下载时发生错误:页面超过 1 MiB 上限",
                     "下载时发生错误:Recv failure: Connection reset by peer",
                     "下载时发生错误:Protocol \"file\" not supported or disabled in libcurl"}));
    EXPECT_EQ(task.writes("status").back(), "任务结束");
}

} // namespace
} // namespace lumeno::test

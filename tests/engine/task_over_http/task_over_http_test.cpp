/*
 * Runs whole tasks, from the button press to the last status text, with real HTTP transfers
 * against servers inside the test process. Each test sets up its server's answers, fills in the
 * view's address and options, presses the button, then compares what the view was given with what
 * the server was asked. A press returns when its task has ended, so results can be read without
 * waiting. The stop tests therefore need a second actor: a callback fired by a traced write, or a
 * worker thread that leaves the test free to stop the engine. Promises tie those actors to the
 * server's handlers, so that a stop lands at a known point of the crawl.
 */
#include "promised_times.h"
#include "task_harness.h"
#include "transfer_width.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

// The literal is split after `\xB5` and `\xC0` because a hex escape takes in every hex digit that
// follows: `\xB5ab` would be read as one oversized escape.
TEST(TaskOverHttp, CurrentPageTaskListsTheAddressesOfAGbkPageWithTheFullWidthMarker) {
    // "联系ab＠cd.ef，或gh@ij.kl" in GBK, declared by <meta>.
    const std::string gbk = "<meta charset=gbk>\xC1\xAA\xCF\xB5"
                            "ab\xA3\xC0"
                            "cd.ef\xA3\xAC\xBB\xF2gh@ij.kl";
    // The Content-Type names no charset, so the `<meta>` in the page has to decide the decoding.
    const LoggingSite site([&](httplib::Server& s) {
        s.Get("/dir/", [&](const auto&, auto& res) { res.set_content(gbk, "text/html"); });
    });
    Task task;
    task.view.address = site.url("/dir/");
    task.view.subPages = false;
    task.view.marker = "＠";
    EngineSteps::press(task.engine, task.view.request());
    EXPECT_EQ(task.view.address, site.url("/dir/"));
    EXPECT_EQ(task.view.mails.items(), Lines{"ab＠cd.ef"});
    EXPECT_EQ(task.view.mailCounter, "扫描到的邮件地址: 1");
    EXPECT_EQ(task.writes("status"),
              (Lines{"正在下载网页源代码...", "已下载好网页,准备分析...", "正在分析页面...", "网页分析完毕"}));
    EXPECT_EQ(site.paths(), Lines{"/dir/"});
}

// Six links make four pages: the `mailto:` link is no page, `p1.html#top` loses its fragment, and
// the last link is `p0.html` again, whatever the case of its tag and its missing quotes.
TEST(TaskOverHttp, SubPageTaskCrawlsEachListedPageOnceInOrderAndSurvivesFailures) {
    const RefusingPort closed;
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closed.port()) + "/x.html";
    const LoggingSite site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            html(res, "<a href='p0.html'><a href=\"/missing.html\"><a href='" + unreachable +
                          "'><a href='mailto:no@list.ed'><a href='p1.html#top'><A HREF=p0.html>");
        });
        // `/deeper.html` must turn up neither in the page list nor among the requests: the crawl
        // goes one level down from the start page.
        s.Get("/p0.html", [](const auto&, auto& res) { html(res, "first@pa.ge <a href='/deeper.html'> x"); });
        s.Get("/p1.html", [](const auto&, auto& res) { html(res, "x last@pa.ge"); });
    });
    Task task;
    task.view.address = site.url("/");
    EngineSteps::press(task.engine, task.view.request());

    EXPECT_EQ(task.view.pages.items(),
              (Lines{site.url("/p0.html"), site.url("/missing.html"), unreachable, site.url("/p1.html")}));
    // Each listed page once; they download side by side, so the server sees them in any order.
    Lines paths = site.paths();
    std::sort(paths.begin() + 1, paths.end());
    EXPECT_EQ(paths, (Lines{"/", "/missing.html", "/p0.html", "/p1.html"}));
    EXPECT_EQ(task.view.mails.items(), (Lines{"first@pa.ge", "last@pa.ge"}));
    const Lines status = task.writes("status");
    const auto shown = [&](const std::string& text) {
        return std::find(status.begin(), status.end(), text) != status.end();
    };
    // The percentage is the share of listed pages before this one: with four pages, the first
    // shows 0, the second 25 and the fourth 75.
    EXPECT_TRUE(shown("正在下载[ 0%]当前地址:" + site.url("/p0.html")));
    EXPECT_TRUE(shown("正在下载[ 25%]当前地址:" + site.url("/missing.html")));
    EXPECT_TRUE(shown("下载时发生错误:HTTP 404 Not Found"));
    EXPECT_TRUE(shown("正在下载[ 75%]当前地址:" + site.url("/p1.html")));
    // Compared by its beginning, because the rest of the text is libcurl's own description of the
    // failed connection.
    EXPECT_EQ(
        std::count_if(status.begin(), status.end(),
                      [](const std::string& s) { return s.starts_with("下载时发生错误:无法连接(Failed to connect"); }),
        1);
    // Two of the four pages failed, yet the task ends as a finished crawl does.
    EXPECT_EQ(status.back(), "任务结束");
    EXPECT_EQ(task.view.caption, "开始扫描");
    EXPECT_TRUE(task.view.enabled);
}

TEST(TaskOverHttp, SubPageTaskListsTheAddressesEachCrawledPageEncodes) {
    // "jane@example.com" and "john@example.com" as Cloudflare writes them, key 0x5A.
    const std::string jane = "5a303b343f1a3f223b372a363f74393537";
    const std::string john = "5a303532341a3f223b372a363f74393537";
    const LoggingSite site([&](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "<a href='cf.html'><a href='refs.html'>"); });
        // One address sits in the fragment of a link and the other in a `data-cfemail` attribute,
        // so both places have to be read.
        s.Get("/cf.html", [&](const auto&, auto& res) {
            html(res, "<a href=\"/cdn-cgi/l/email-protection#" + jane + "\">[email&#160;protected]</a> <span " +
                          "class=\"__cf_email__\" data-cfemail=\"" + john + "\">[email&#160;protected]</span>");
        });
        // Covers decimal, hexadecimal and named character references, then percent-encoding in a
        // `mailto:` link, whose `?subject=` part must not reach the address. `john` is already
        // known from `cf.html` and must not be listed twice.
        s.Get("/refs.html", [](const auto&, auto& res) {
            html(res, "<p>&#105;nfo&#x40;example.&#99;om, sales&commat;example.com, john&#64;example.com</p>"
                      "<a href=\"mailto:%6D%61%6F%40example.cn?subject=Hi\">Mao</a> plain@example.cn");
        });
    });
    Task task;
    task.view.address = site.url("/");
    EngineSteps::press(task.engine, task.view.request());

    // Within `refs.html` the plainly written address comes first although it stands last in the
    // source; the encoded ones follow in page order.
    EXPECT_EQ(task.view.mails.items(), (Lines{"jane@example.com", "john@example.com", "plain@example.cn",
                                              "info@example.com", "sales@example.com", "mao@example.cn"}));
    // Six lines for six new addresses: the repeated `john` writes no counter line.
    EXPECT_EQ(task.writes("mails"), (Lines{"扫描到的邮件地址: 1", "扫描到的邮件地址: 2", "扫描到的邮件地址: 3",
                                           "扫描到的邮件地址: 4", "扫描到的邮件地址: 5", "扫描到的邮件地址: 6"}));
    EXPECT_EQ(task.writes("status").back(), "任务结束");
}

TEST(TaskOverHttp, StopBetweenPagesFetchesNoLaterPage) {
    // The pages after a.html answer only once the button has been pressed, so the crawl cannot
    // finish them before the stop; it may have asked for the next ones its per-host limit allows.
    constexpr int kHeldPages = 20;
    std::promise<void> pressed;
    // Shared, because several held handlers may be waiting for the same press at once.
    const std::shared_future<void> pressedSeen = pressed.get_future().share();
    const LoggingSite site([&](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            std::string links = "<a href=a.html>";
            for (int page = 0; page < kHeldPages; ++page) {
                links += "<a href=held" + std::to_string(page) + ".html>";
            }
            html(res, links);
        });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, " mail@a.html "); });
        s.Get(R"(/held\d+\.html)", [&](const auto& req, auto& res) {
            // The wait has a limit, so a press that never comes delays the handlers but cannot
            // hang the server for good.
            pressedSeen.wait_for(5s);
            html(res, " mail@" + req.path.substr(1) + " ");
        });
    });
    Task task;
    // Runs inside the task's own write, so the second press arrives while the task is still
    // running and acts as a stop. The promise is fulfilled after it: the other way round, a held
    // page could answer and be listed before the stop took effect.
    task.onWrite = [&](const std::string& line) {
        if (line.starts_with("mail+\tmail@a.html")) {
            EngineSteps::press(task.engine, task.view.request());
            pressed.set_value();
        }
    };
    task.view.address = site.url("/");
    EngineSteps::press(task.engine, task.view.request());

    EXPECT_EQ(task.view.mails.items(), Lines{"mail@a.html"});
    EXPECT_EQ(task.writes("status").back(), "任务结束");
    // "/", a.html, the held pages asked for beside it, and the one its end made room for.
    std::this_thread::sleep_for(100ms); // a request still on its way would arrive now
    // With a limit of 4, say, `/` and `a.html` make 2, three held pages run beside `a.html`, and
    // its end lets in one more: 6. The check means something only while `kHeldPages` is larger
    // than the limit.
    EXPECT_LE(site.paths().size(), std::size_t{2 + kMaxRequestsPerOrigin});
}

// Runs a task on its own thread, presses the button once the server is stalling on `stalledPath`,
// and returns how long the task took to end after the press.
std::chrono::steady_clock::duration stopDuringStall(Task& task, const std::string& address, bool subPages) {
    std::promise<void> stalled;
    // Fulfilling a promise twice throws, so a repeated request for the stalling page must not
    // signal again.
    std::once_flag once;
    const LoggingSite site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            if (!subPages) {
                std::call_once(once, [&] { stalled.set_value(); });
                serveStalled(res, "<html>");
                return;
            }
            html(res, "<a href='slow.html'><a href='never.html'>");
        });
        s.Get("/slow.html", [&](const auto&, auto& res) {
            std::call_once(once, [&] { stalled.set_value(); });
            // A complete address is sent before the stall, so that the caller can check that a
            // page cut short lists nothing.
            serveStalled(res, "<html> early@mail.er ");
        });
    });
    task.view.address = site.url(address);
    task.view.subPages = subPages;
    // The press blocks until the task ends, so it needs its own thread for this one to stop the
    // task from outside.
    std::thread worker([&] { EngineSteps::press(task.engine, task.view.request()); });
    stalled.get_future().wait();
    std::this_thread::sleep_for(200ms); // well inside the download
    const auto pressed = std::chrono::steady_clock::now();
    // Counted just before the stop. The pause above also gives `never.html`, which may be
    // downloading beside the stalled page, time to be counted.
    const std::size_t askedAtTheStop = site.paths().size();
    EXPECT_TRUE(task.engine.requestStop());
    // The trace and the request list are final only after the join, and the worker must be done
    // with the references it captured before this function returns.
    worker.join();
    const auto took = std::chrono::steady_clock::now() - pressed;
    EXPECT_EQ(site.paths().size(), askedAtTheStop) << "nothing is asked for after the stop";
    return took;
}

// A stopped crawl closes with the same status text as a finished one.
TEST(TaskOverHttp, StopDuringAStalledCrawlDownloadEndsTheTaskPromptly) {
    Task task;
    EXPECT_LT(stopDuringStall(task, "/", true), kStopWithin);
    EXPECT_EQ(task.writes("status").back(), "任务结束");
    EXPECT_TRUE(task.view.mails.empty()) << "nothing of the cancelled page is listed";
    EXPECT_EQ(task.view.caption, "开始扫描");
    EXPECT_TRUE(task.view.enabled);
}

// A stop is not reported as a failed download: the last status remains the one written when the
// download began, with no error text and no message.
TEST(TaskOverHttp, StopDuringAStalledStartPageDownloadEndsTheTaskQuietly) {
    Task task;
    EXPECT_LT(stopDuringStall(task, "/", false), kStopWithin);
    EXPECT_EQ(task.writes("status").back(), "正在下载网页源代码...");
    EXPECT_TRUE(task.writes("message").empty());
    EXPECT_EQ(task.view.caption, "开始扫描");
    EXPECT_TRUE(task.view.enabled);
}

} // namespace
} // namespace lumeno::test

// A crawl whose pages download side by side still presents them as one at a time would: each page's
// progress text, then its source, then its addresses or its failure, in list order.

#include "task_harness.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPages = 6;

TEST(PipelinedCrawl, PagesThatAnswerInReverseOrderArePresentedInListOrder) {
    const LoggingSite site([&](httplib::Server& s) {
        std::string start;
        for (int i = 0; i < kPages; ++i) {
            start += "<a href='p" + std::to_string(i) + ".html'>";
        }
        start += "<a href='missing.html'>";
        s.Get("/", [start](const auto&, auto& res) { html(res, start); });
        s.Get(R"(/p(\d)\.html)", [](const httplib::Request& req, auto& res) {
            const int page = std::stoi(req.matches[1]);
            // The first page answers last: every later one has arrived before it.
            std::this_thread::sleep_for((kPages - page) * 40ms);
            html(res, " u" + std::to_string(page) + "@pa.ge shared@pa.ge ");
        });
    });
    Task task;
    task.view.address = site.url("/");
    EngineSteps::press(task.engine, task.view.request());

    EXPECT_EQ(task.view.mails.items(),
              (Lines{"u0@pa.ge", "shared@pa.ge", "u1@pa.ge", "u2@pa.ge", "u3@pa.ge", "u4@pa.ge", "u5@pa.ge"}));
    for (std::size_t i = 0; i < task.view.mails.size(); ++i) {
        const std::string page = i < 2 ? "/p0.html" : "/p" + std::to_string(i - 1) + ".html";
        EXPECT_EQ(task.view.mailPages.at(i), site.url(page)) << "the page an address was first found on";
    }

    // Between one page's progress text and the next, only that page's writes.
    std::string current;
    for (const std::string& line : task.trace) {
        const auto progress = line.find("当前地址:");
        if (line.starts_with("status\t正在下载[") && progress != std::string::npos) {
            current = line.substr(progress + std::string("当前地址:").size());
        } else if (line.starts_with("mail+\tu")) {
            EXPECT_EQ(current, site.url("/p" + line.substr(7, 1) + ".html")) << line;
        }
    }
    const Lines status = task.writes("status");
    ASSERT_GE(status.size(), 3U);
    EXPECT_EQ(status[status.size() - 2], "下载时发生错误:HTTP 404 Not Found") << "the failure at its place, last";
    EXPECT_EQ(status.back(), "任务结束");
}

} // namespace
} // namespace lumeno::test

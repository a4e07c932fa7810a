/*
 * Runs whole crawls of one level through the engine, against pages held in memory, and checks the
 * requests made, the addresses listed and the lines written to the view. A test first calls serve,
 * which fills the start page and its numbered sub-pages, then changes single pages or sets hooks,
 * and then calls run. The crawl is over when run returns, so hooks are the way to act in the
 * middle of it: they throw an error or press the button again, which stops the running task.
 */
#include "scan_harness.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

// A start page at "http://s/" that links to `count` pages "http://s/p<i>", each served with `page(i)`.
struct CrawlRun : ScanHarness {
    void serve(int count, const std::function<std::string(int)>& page) {
        std::string start;
        for (int i = 0; i < count; ++i) {
            const std::string address = "http://s/p" + std::to_string(i);
            start += "<a href='" + address + "'>";
            fetch.pages[address] = page(i);
        }
        view.address = "http://s/";
        // A sub-page with an empty body is reported as a download error, so a start page without
        // links is given some text instead.
        fetch.pages["http://s/"] = start.empty() ? "no links" : start;
    }

    void run() { EngineSteps::press(engine, view.request()); }

    Lines progress() const {
        Lines shown;
        for (const auto& status : writes("status")) {
            if (status.starts_with("正在下载[")) {
                shown.push_back(status.substr(0, status.find(']') + 1));
            }
        }
        return shown;
    }
};

// The number makes each page's address different, so a missing or repeated page shows in the list
// of addresses.
std::string mailPage(int i) {
    return " u" + std::to_string(i) + "@cd.ef ";
}

TEST(Crawl, EmptyPageListEndsAtOnce) {
    CrawlRun crawl;
    crawl.serve(0, mailPage);
    crawl.run();
    const Lines status = crawl.writes("status");
    // Guards the index below, since size() - 2 would wrap round on a shorter list.
    ASSERT_GE(status.size(), 2U);
    EXPECT_EQ(status[status.size() - 2], "正在扫描子页面图片地址...");
    EXPECT_EQ(status.back(), "任务结束");
    EXPECT_EQ(crawl.fetch.requests, Lines{"http://s/"});
    EXPECT_TRUE(crawl.idle());
}

TEST(Crawl, FetchesExactlyTheListedPagesInOrderAndGathersTheirAddresses) {
    CrawlRun crawl;
    crawl.serve(3, [](int i) { return mailPage(i) + "<a href='http://s/deeper'> dup@cd.ef "; });
    crawl.run();
    EXPECT_EQ(crawl.fetch.requests, (Lines{"http://s/", "http://s/p0", "http://s/p1", "http://s/p2"}));
    EXPECT_EQ(crawl.view.mails.items(), (Lines{"u0@cd.ef", "dup@cd.ef", "u1@cd.ef", "u2@cd.ef"}));
    EXPECT_EQ(crawl.view.mailCounter, "扫描到的邮件地址: 4");
    EXPECT_EQ(crawl.view.status, "任务结束");
    EXPECT_EQ(crawl.writes("source").size(), 4U);
    // Each address keeps the page it was first found on, in the engine and in the view alike.
    const Lines foundOn{"http://s/p0", "http://s/p0", "http://s/p1", "http://s/p2"};
    for (std::size_t i = 0; i < foundOn.size(); ++i) {
        EXPECT_EQ(crawl.engine.results().pageOfMail(i), foundOn[i]);
        EXPECT_EQ(crawl.view.mailPages.at(i), foundOn[i]);
    }
    EXPECT_TRUE(crawl.idle());
}

TEST(Crawl, ProgressShowsTheShareDoneAndNever100) {
    CrawlRun crawl;
    crawl.serve(3, mailPage);
    crawl.run();
    // The share counts the pages finished before the current one: 0, 1 and 2 of 3 give 0, 33 and
    // 66.
    EXPECT_EQ(crawl.progress(), (Lines{"正在下载[ 0%]", "正在下载[ 33%]", "正在下载[ 66%]"}));
    EXPECT_EQ(crawl.writes("status")[4], "正在下载[ 0%]当前地址:http://s/p0");
}

TEST(Crawl, ProgressRoundsTheDoubleProductDown) {
    CrawlRun crawl;
    crawl.serve(100, mailPage);
    crawl.run();
    const Lines shown = crawl.progress();
    ASSERT_EQ(shown.size(), 100U);
    for (int i = 0; i < 100; ++i) {
        // The share is divided before it is multiplied by 100, and the fraction is dropped: 29 /
        // 100 * 100 is 28.999999999999996 as a double and shows 28; 57 and 58 fall short the same
        // way. Multiplying first would give exact values and change these three lines.
        const int expected = i == 29 ? 28 : i == 57 ? 56 : i == 58 ? 57 : i;
        EXPECT_EQ(shown[i], "正在下载[ " + std::to_string(expected) + "%]") << "index " << i;
    }
}

TEST(Crawl, FailedOrEmptyPagesAreReportedAndTheCrawlGoesOn) {
    CrawlRun crawl;
    crawl.serve(3, mailPage);
    // Both changes must follow serve, which would fill these pages again. The missing page gives
    // an error with its cause, the empty one the bare prefix.
    crawl.fetch.pages.erase("http://s/p0");
    crawl.fetch.pages["http://s/p1"] = "";
    crawl.run();
    const Lines status = crawl.writes("status");
    EXPECT_NE(std::find(status.begin(), status.end(), "下载时发生错误:下载失败(Couldn't connect to server)"),
              status.end());
    EXPECT_NE(std::find(status.begin(), status.end(), "下载时发生错误:"), status.end());
    EXPECT_EQ(crawl.view.mails.items(), Lines{"u2@cd.ef"});
    EXPECT_EQ(crawl.view.status, "任务结束");
}

TEST(Crawl, APageWhoseAnalysisFailsIsReportedAndTheCrawlGoesOn) {
    CrawlRun crawl;
    crawl.serve(3, [](int i) { return mailPage(i) + " bad@cd.ef"; });
    // Throws while the view is being told of u1, in the middle of p1's analysis; the exception's
    // text then stands in the brackets of the status line.
    crawl.onWrite = [](const std::string& line) {
        if (line == "mail+\tu1@cd.ef") {
            throw std::runtime_error("out of room");
        }
    };
    crawl.run();
    const Lines status = crawl.writes("status");
    EXPECT_NE(std::find(status.begin(), status.end(), "下载时发生错误:程序内部错误(out of room)"), status.end());
    // What the failed analysis listed stays; the rest of that page is not read.
    EXPECT_EQ(crawl.view.mails.items(), (Lines{"u0@cd.ef", "bad@cd.ef", "u1@cd.ef", "u2@cd.ef"}));
    EXPECT_EQ(crawl.view.status, "任务结束");
    EXPECT_TRUE(crawl.idle());
}

TEST(Crawl, PagesThatBeginOrEndWithAnAddressLoseNothing) {
    CrawlRun crawl;
    crawl.serve(2, [](int i) { return i == 0 ? "a@cd.ef x b@cd.ef" : "c@cd.ef"; });
    crawl.run();
    EXPECT_EQ(crawl.view.mails.items(), (Lines{"a@cd.ef", "b@cd.ef", "c@cd.ef"}));
}

TEST(CrawlStop, StopBetweenPagesFetchesNoLaterPage) {
    CrawlRun crawl;
    crawl.serve(5, mailPage);
    crawl.onWrite = [&](const std::string& line) {
        if (line == "mail+\tu1@cd.ef") {
            // A press during a run asks for a stop. It comes while p1 is analysed, so p1 is
            // already among the requests and p2 is not.
            EngineSteps::press(crawl.engine, crawl.view.request());
        }
    };
    crawl.run();
    EXPECT_EQ(crawl.fetch.requests, (Lines{"http://s/", "http://s/p0", "http://s/p1"}));
    EXPECT_EQ(crawl.view.status, "任务结束");
    EXPECT_TRUE(crawl.idle());
}

TEST(CrawlStop, StopDuringADownloadListsNothingOfThatPage) {
    CrawlRun crawl;
    crawl.serve(5, mailPage);
    // The request for p2 is already recorded when the stop comes, so it is the last one, but u2 is
    // missing from the list.
    crawl.fetch.duringDownload = [&](const std::string& url) {
        if (url == "http://s/p2") {
            EngineSteps::press(crawl.engine, crawl.view.request());
        }
    };
    crawl.run();
    EXPECT_EQ(crawl.fetch.requests.back(), "http://s/p2");
    EXPECT_EQ(crawl.view.mails.items(), (Lines{"u0@cd.ef", "u1@cd.ef"}));
    EXPECT_EQ(crawl.view.status, "任务结束");
    EXPECT_TRUE(crawl.idle());
}

} // namespace
} // namespace lumeno::test

/*
 * Drives the engine through its button with a fake view and a fake fetch, and checks what a user
 * would see. The first tests follow a typed address as it is completed, written back to the box
 * and downloaded. The next ones compare the recorded view writes of whole tasks, where the order
 * of the texts matters as much as their wording. The last ones ask for a stop at different
 * moments, either from inside the fake download or by beginning a task without running it.
 */
#include "address_completion.h"
#include "scan_harness.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

struct CompletionCase {
    std::string typed;
    std::string shown;   // what the address box holds afterwards
    std::string fetched; // what is downloaded
};

class AddressCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(AddressCompletion, IsShownAndFetched) {
    const CompletionCase& c = GetParam();
    ScanHarness scan;
    scan.view.address = c.typed;
    // Without sub-pages the task makes one request, so the log can be compared with a single
    // address.
    scan.view.subPages = false;
    EngineSteps::press(scan.engine, scan.view.request());
    EXPECT_EQ(scan.view.address, c.shown);
    // The fake logs a request before it looks the page up, so no page has to be supplied and the
    // failing download does not matter here.
    EXPECT_EQ(scan.fetch.requests, Lines{c.fetched});
}

// Only a bare host gets the "/"; a path, a query or a fragment after the host goes out as typed.
INSTANTIATE_TEST_SUITE_P(Table, AddressCompletion,
                         ::testing::Values(CompletionCase{"host", "http://host/", "http://host/"},
                                           CompletionCase{"http://host:8080", "http://host:8080/", "http://host:8080/"},
                                           CompletionCase{"HTTPS://host", "HTTPS://host/", "HTTPS://host/"},
                                           CompletionCase{"https://host/", "https://host/", "https://host/"},
                                           CompletionCase{"host/dir", "http://host/dir", "http://host/dir"},
                                           CompletionCase{"host/a.html", "http://host/a.html", "http://host/a.html"},
                                           CompletionCase{"host/?q=1", "http://host/?q=1", "http://host/?q=1"},
                                           CompletionCase{"host?q=1/x", "http://host?q=1/x", "http://host?q=1/x"},
                                           CompletionCase{"host#top", "http://host#top", "http://host#top"},
                                           CompletionCase{"HTTP://Host/x", "HTTP://Host/x", "HTTP://Host/x"},
                                           CompletionCase{"http://", "http://http://", "http://http://"},
                                           CompletionCase{"https://", "http://https://", "http://https://"},
                                           CompletionCase{"ftp://x", "http://ftp://x", "http://ftp://x"},
                                           CompletionCase{"a b", "http://a b/", "http://ab/"},
                                           CompletionCase{"a b/c d", "http://a b/c d", "http://ab/cd"},
                                           CompletionCase{"   ", "http://   /", "http:///"}));

TEST(AddressCompletion, EachChangeIsWrittenBackAsItHappens) {
    // Builds a new harness for each call, so the writes of one address do not mix with those of
    // the next.
    const auto writtenBack = [](const std::string& typed) {
        ScanHarness scan;
        scan.view.address = typed;
        scan.view.subPages = false;
        EngineSteps::press(scan.engine, scan.view.request());
        return scan.writes("address");
    };
    // A bare host changes twice, first by the scheme and then by the slash, and each step reaches
    // the box. An address with a path takes one write, and a complete one takes none.
    EXPECT_EQ(writtenBack("host"), (Lines{"http://host", "http://host/"}));
    EXPECT_EQ(writtenBack("host/a.html"), Lines{"http://host/a.html"});
    EXPECT_TRUE(writtenBack("http://host/a.html").empty());
}

TEST(ScanCommand, EmptyAddressClearsTheListsThenShowsTheMessage) {
    ScanHarness scan;
    scan.view.mails.append("old@x.y");
    scan.view.status = "earlier";
    scan.view.address = "";
    EngineSteps::press(scan.engine, scan.view.request());
    // The lists are cleared and the caption changes before the address is checked, so the earlier
    // results are lost even though nothing is downloaded. Caption and button are then restored as
    // after a finished task.
    EXPECT_EQ(scan.trace,
              (Lines{"clear\tpages", "clear\tmails", "caption\t终止任务",
                     "message\t出错啦 ~_~\t请先输入要扫描的网址!\terror", "caption\t开始扫描", "enabled\t1"}));
    EXPECT_TRUE(scan.fetch.requests.empty());
    EXPECT_EQ(scan.view.status, "earlier");
    EXPECT_TRUE(scan.idle());
}

TEST(ScanCommand, EmptyDownloadShowsTheNetworkMessage) {
    ScanHarness scan;
    scan.scanOnce("");
    EXPECT_EQ(scan.writes("message"), Lines{"网络故障\t网页未下载成功！请检查URL的正确性以及网络配置情况！\tnone"});
    // The size is reported even when it is 0; a download that fails writes no size at all.
    EXPECT_EQ(scan.writes("source"), Lines{"0"});
    // The task ends before the analysis, so the download text is the last status.
    EXPECT_EQ(scan.view.status, "正在下载网页源代码...");
    EXPECT_TRUE(scan.idle());
}

TEST(ScanCommand, CurrentPageTaskWritesItsTextsInOrder) {
    ScanHarness scan;
    scan.scanPage(" ab@cd.ef ");
    // Each listed address can be traced back to its page by its index in the mail list.
    EXPECT_EQ(scan.engine.results().pageOfMail(0), "http://t/");
    // The full trace fixes the order across all parts of the view. The 10 after "source" is the
    // length of the page text, the 8-character address and a space on either side.
    EXPECT_EQ(scan.trace,
              (Lines{"clear\tpages", "clear\tmails", "caption\t终止任务", "status\t正在下载网页源代码...", "source\t10",
                     "status\t已下载好网页,准备分析...", "status\t正在分析页面...", "mail+\tab@cd.ef",
                     "mails\t扫描到的邮件地址: 1", "status\t网页分析完毕", "caption\t开始扫描", "enabled\t1"}));
}

TEST(ScanCommand, FailedDownloadIsReportedWithItsDescription) {
    ScanHarness scan;
    scan.view.address = "http://unreachable/";
    scan.view.subPages = false;
    EngineSteps::press(scan.engine, scan.view.request());
    // The failure's description, with the library's words in parentheses, follows a fixed prefix
    // in the status; no page was stored, so the fake fetch throws.
    EXPECT_EQ(scan.view.status, "发生错误:下载失败(Couldn't connect to server)");
    EXPECT_TRUE(scan.writes("source").empty());
    EXPECT_TRUE(scan.idle());
}

TEST(ScanCommand, AFinishedTaskCanBeFollowedByAnotherAtOnce) {
    ScanHarness scan;
    scan.scanPage(" ab@cd.ef ");
    scan.fetch.pages["http://t/"] = " gh@ij.kl ";
    EngineSteps::press(scan.engine, scan.view.request());
    EXPECT_EQ(scan.view.mails.items(), Lines{"gh@ij.kl"});
    EXPECT_EQ(scan.fetch.requests.size(), 2U);
    EXPECT_TRUE(scan.idle());
}

TEST(StopBranch, PressDuringATaskOnlyAsksForAStop) {
    ScanHarness scan;
    scan.view.address = "http://t/";
    // Begins the task without running it, which keeps it in progress while the presses below
    // arrive.
    ASSERT_TRUE(scan.engine.beginTask(scan.view.request()));
    // Drops the writes of the start, so the comparison covers the two presses alone.
    scan.trace.clear();
    EngineSteps::press(scan.engine, scan.view.request());
    EngineSteps::press(scan.engine, scan.view.request()); // Stopping: the same values once more
    EXPECT_EQ(scan.trace, (Lines{"caption\t正在终止", "enabled\t0", "caption\t正在终止", "enabled\t0"}));
    EXPECT_EQ(scan.engine.runState(), RunState::Stopping);
    EXPECT_TRUE(scan.fetch.requests.empty());
}

TEST(StopBranch, APressRightAfterTheStartIsAStopEvenBeforeTheTaskThreadRuns) {
    ScanHarness scan;
    scan.view.address = "http://t/";
    ASSERT_TRUE(scan.engine.beginTask(scan.view.request()));
    EXPECT_EQ(scan.trace, (Lines{"clear\tpages", "clear\tmails", "caption\t终止任务"}));
    // While a task is in progress, beginTask returns false and turns the call into a stop request.
    EXPECT_FALSE(scan.engine.beginTask(scan.view.request()));
    EXPECT_EQ(scan.view.caption, "正在终止");
    scan.engine.finishTask();
    // The work still starts and reaches the download, which logs its request and then throws
    // because the cancel flag is already set. Hence one request, and an idle engine.
    EXPECT_TRUE(scan.fetch.requests.size() == 1 && scan.idle()) << "the download sees the stop at once";
}

TEST(StopBranch, StopDuringTheDownloadEndsTheTaskQuietly) {
    ScanHarness scan;
    // The hook runs before the fake fetch tests the cancel flag, so the press turns this same
    // download into a cancelled one.
    scan.fetch.duringDownload = [&](const std::string&) { EngineSteps::press(scan.engine, scan.view.request()); };
    scan.scanOnce(" ab@cd.ef ");
    EXPECT_TRUE(scan.view.mails.empty());
    EXPECT_EQ(scan.view.status, "正在下载网页源代码...");
    // A cancelled download must not be taken for an empty one, which would show the network
    // message.
    EXPECT_TRUE(scan.writes("message").empty());
    EXPECT_TRUE(scan.idle());
}

TEST(StopBranch, CloseDuringATaskDisablesAndStops) {
    ScanHarness scan;
    scan.fetch.duringDownload = [&](const std::string&) { scan.engine.requestCloseStop(); };
    scan.scanOnce(" ab@cd.ef ");
    EXPECT_TRUE(scan.view.mails.empty());
    // The close request disables the button at once, and the end of the task enables it again.
    EXPECT_EQ(scan.writes("enabled"), (Lines{"0", "1"}));
}

} // namespace
} // namespace lumeno::test

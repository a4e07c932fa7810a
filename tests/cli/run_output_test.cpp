// What a run writes besides its addresses, and where: a start address listed again, the JSON
// document put in place only at its end, "-" for standard output, and the summary at the end.

#include "child_process.h"
#include "promised_times.h"
#include "scratch_files.h"
#include "test_server.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

// A start address given again, in another spelling too, is scanned once: the output is that of the
// list without it, and each repeat is named on standard error and in the JSON document.
TEST(RunOutput, AStartAddressListedAgainIsScannedOnce) {
    std::atomic<int> asked = 0;
    const TestServer site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            ++asked;
            html(res, "home@site.example <a href=a.html>a</a>");
        });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, "a@site.example"); });
        s.Get("/b.html", [](const auto&, auto& res) { html(res, "b@site.example"); });
    });
    const std::string home = site.url("/");
    const std::string bare = home.substr(std::string_view("http://").size(), home.size() - 8); // 127.0.0.1:PORT
    const std::string listPath = temporaryPath("repeated-list-");
    std::ofstream(listPath) << home << "\n" << site.url("/b.html") << "\n" << bare << "\n" << home << "\n";

    const ChildOutcome once = runCli({"-f", "jsonl", home, site.url("/b.html")});
    const ChildOutcome repeated = runCli({"-f", "jsonl", "--input", listPath});
    EXPECT_EQ(repeated.exitStatus, 0);
    EXPECT_EQ(repeated.out, once.out);
    EXPECT_EQ(repeated.err, "lumeno-mailscan-cli: " + listPath + ":3: listed before, scanned once: " + bare +
                                "\nlumeno-mailscan-cli: " + listPath + ":4: listed before, scanned once: " + home +
                                "\n");
    EXPECT_EQ(asked.load(), 2);

    const ChildOutcome json = runCli({"-f", "json", home, home});
    EXPECT_NE(json.out.find("  \"repeated\": [\n    \"" + home + "\"\n  ],\n"), std::string::npos) << json.out;
    EXPECT_EQ(json.err, "lumeno-mailscan-cli: argument 2: listed before, scanned once: " + home + "\n");
    std::filesystem::remove(listPath);
}

// -f json -o FILE: the old file stays whole until the new document is, a run killed before leaves it
// as it was, and a write that fails is seen at the first address, not at the end. "-o -" is standard
// output.
TEST(RunOutput, TheJsonDocumentReplacesItsFileOnlyWhenWhole) {
    std::atomic<bool> release = false;
    std::atomic<int> asked = 0;
    const TestServer site([&](httplib::Server& s) {
        s.Get(R"(/(\d+))", [&](const httplib::Request& request, auto& res) {
            ++asked;
            // The second page waits for the test, a while at most.
            for (int waited = 0; request.matches[1] == "1" && !release && waited < 3000; ++waited) {
                std::this_thread::sleep_for(10ms);
            }
            html(res, "site" + request.matches[1].str() + "@pages.example");
        });
    });
    const std::string path = temporaryPath("replaced-json-");
    const std::vector<std::string> command = {"-f", "json", "-m", "current",      "-j",
                                              "1",  "-o",   path, site.url("/0"), site.url("/1")};
    std::ofstream(path) << "old\n";
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    {
        ChildProcess killed(command);
        const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
        while (asked < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(fileText(path), "old\n");
        killed.sendSignal(SIGKILL);
        killed.finish();
        EXPECT_EQ(fileText(path), "old\n");
    }
    release = true;
    const ChildOutcome whole = runCli(command);
    EXPECT_EQ(whole.exitStatus, 0) << whole.err;
    EXPECT_TRUE(fileText(path).starts_with("{\n  \"addresses\": [\n    {\"address\": \"site0@pages.example\""))
        << fileText(path);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));

    // A symbolic link stays one: the document goes to the file it names.
    const std::string link = path + "-link";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(path, link);
    std::vector<std::string> throughLink = command;
    throughLink[7] = link;
    EXPECT_EQ(runCli(throughLink).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(fileText(link), fileText(path));
    std::filesystem::remove(link);

    const ChildOutcome toStandardOutput = runCli({"-f", "json", "-m", "current", "-o", "-", site.url("/0")});
    EXPECT_EQ(toStandardOutput.exitStatus, 0);
    EXPECT_TRUE(toStandardOutput.out.starts_with("{\n  \"addresses\": [\n")) << toStandardOutput.out;
    EXPECT_FALSE(std::filesystem::exists("-"));

    // A full disk: seen at the first address, so the later start addresses are not asked for.
    std::vector<std::string> full = {"-f", "json", "-m", "current", "-j", "1", "-o", "/dev/full"};
    for (int number = 0; number < 20; ++number) {
        full.push_back(site.url("/" + std::to_string(number + 2)));
    }
    asked = 0;
    const ChildOutcome toFullDisk = runCli(full);
    EXPECT_EQ(toFullDisk.exitStatus, 2);
    EXPECT_EQ(toFullDisk.err, "lumeno-mailscan-cli: cannot write /dev/full: No space left on device\n");
    EXPECT_LT(asked.load(), 5);
    std::filesystem::remove(path);
    // The new document the killed run left beside the file.
    const std::string leftPrefix = "." + std::filesystem::path(path).filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        if (entry.path().filename().string().starts_with(leftPrefix)) {
            std::filesystem::remove(entry.path());
        }
    }
}

// The summary, the last line of standard error unless --quiet, in the locale's language, its counts
// in the right form for their number.
TEST(RunOutput, TheSummaryCountsTheRunInTheLocalesLanguage) {
    const TestServer site([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            html(res, "home@site.example <a href=a.html>a</a> <a href=gone.html>gone</a>");
        });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, "a@site.example home@site.example"); });
    });
    const std::regex english(R"(Done: 1 start address, 2 pages, 2 addresses, 1 failure \(http-status 1\) in \d+ seconds?
)");
    const ChildOutcome run = runCli({site.url("/")});
    EXPECT_TRUE(std::regex_match(run.summary, english)) << run.summary;
    const ChildOutcome chinese = runCliWith({"LANG=zh_CN.UTF-8"}, {site.url("/")});
    const std::regex inChinese(
        R"(完成：起始网址 1，网页 2，地址 2，失败 1（http-status 1），用时 \d+ 秒
)");
    EXPECT_TRUE(std::regex_match(chinese.summary, inChinese)) << chinese.summary;
    const ChildOutcome quiet = runCli({"--quiet", site.url("/")});
    EXPECT_EQ(quiet.summary, "");
    EXPECT_EQ(quiet.err, "lumeno-mailscan-cli: " + site.url("/gone.html") + ": HTTP 404 Not Found\n");
}

} // namespace
} // namespace lumeno::test

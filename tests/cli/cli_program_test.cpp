// The command line program as a script runs it: a child process against sites on 127.0.0.1, judged
// by its standard output, its standard error and its exit status.

#include "child_process.h"
#include "promised_times.h"
#include "scratch_files.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

// A start page with two sub-pages that share an address, and a sub-page that is missing.
class SmallSite {
public:
    // The server's port differs from run to run, so the tests build their expected texts from
    // this.
    std::string url(std::string_view path) const { return server_.url(path); }

private:
    TestServer server_{[](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            html(res, "<a href='one.html'> <a href='missing.html'> <a href='two.html'> start@page.example");
        });
        s.Get("/one.html", [](const auto&, auto& res) { html(res, "ann@one.example, both@sites.example"); });
        s.Get("/two.html", [](const auto&, auto& res) { html(res, "both@sites.example bob@two.example"); });
    }};
};

// Runs each format twice, once to standard output and once to a file, and holds both results to
// the same bytes. The comparison is exact, so it also fixes the order of the addresses, the line
// ends (CRLF in CSV) and the layout of the JSON.
TEST(CliProgram, EachFormatListsEveryAddressOnceWithThePageItFirstAppearedOn) {
    const SmallSite site;
    const std::string one = site.url("/one.html");
    const std::string two = site.url("/two.html");
    const std::string missing = site.url("/missing.html");
    const std::string start = site.url("/");
    // The start page's own address first, then its links'.
    const struct {
        std::string format;
        std::string expected;
    } cases[] = {
        {"text", "start@page.example\nann@one.example\nboth@sites.example\nbob@two.example\n"},
        {"csv", "address,page\r\nstart@page.example," + start + "\r\nann@one.example," + one +
                    "\r\nboth@sites.example," + one + "\r\nbob@two.example," + two + "\r\n"},
        {"json", "{\n  \"addresses\": [\n"
                 "    {\"address\": \"start@page.example\", \"page\": \"" +
                     start +
                     "\"},\n"
                     "    {\"address\": \"ann@one.example\", \"page\": \"" +
                     one +
                     "\"},\n"
                     "    {\"address\": \"both@sites.example\", \"page\": \"" +
                     one +
                     "\"},\n"
                     "    {\"address\": \"bob@two.example\", \"page\": \"" +
                     two +
                     "\"}\n  ],\n"
                     "  \"pages\": [\n    \"" +
                     one + "\",\n    \"" + missing + "\",\n    \"" + two +
                     "\"\n  ],\n"
                     "  \"failures\": [\n    {\"page\": \"" +
                     missing +
                     "\", \"kind\": \"http-status\", \"status\": 404, \"message\": \"HTTP 404 Not Found\"}\n  ],\n"
                     "  \"skipped\": [],\n"
                     "  \"interrupted\": false\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Standard error is a pipe in this run, so no progress line is expected; finish() has
        // already moved a summary, if there is one, out of `err`.
        const ChildOutcome run = runCli({"--format", c.format, site.url("/")});
        EXPECT_EQ(run.out, c.expected);
        // A failed sub-page fails no run, and is the only line on a standard error that is no terminal.
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "lumeno-mailscan-cli: " + missing + ": HTTP 404 Not Found\n");

        const std::string path = temporaryPath("cli-output-");
        // With --output the results must leave standard output empty. The file's name is fresh for
        // each format, and the file is read before it is removed.
        const ChildOutcome toFile = runCli({"--format", c.format, "--output", path, "--quiet", site.url("/")});
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(fileText(path), c.expected);
        std::filesystem::remove(path);
    }
}

// One page holds an address with the ASCII marker, one with the full-width marker, and a link, so
// each case shows which of the addresses its marker picks.
TEST(CliProgram, CurrentModeScansTheStartPageAloneAndTheMarkerMayBeFullWidth) {
    const TestServer site([](httplib::Server& s) {
        // Nothing answers x.html. If the current mode followed the link, a 404 line would appear,
        // and the check for an empty standard error would fail.
        s.Get("/", [](const auto&, auto& res) { html(res, "wang＠example.cn ascii@example.com <a href=x.html>"); });
    });
    const struct {
        std::vector<std::string> options;
        std::string expected;
    } cases[] = {
        {{"--mode", "current"}, "ascii@example.com\n"},
        {{"--mode", "current", "--marker", "＠"}, "wang＠example.cn\n"},
        {{"-m", "current", "-M", "＠", "-f", "csv"}, "address,page\r\nwang＠example.cn," + site.url("/") + "\r\n"},
    };
    for (const auto& c : cases) {
        // The start address goes after the options, which the last case gives in their short
        // forms; they must mean the same as the long ones.
        std::vector<std::string> arguments = c.options;
        arguments.push_back(site.url("/"));
        const ChildOutcome run = runCli(arguments);
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
    }
}

// Two ways for a start page to fail: nobody accepts the connection, or the page arrives with no
// content. Unlike a failed sub-page, either one makes the exit status 1.
TEST(CliProgram, AStartPageThatFailsEndsWithStatusOneAndSaysWhy) {
    const RefusingPort closed;
    const TestServer empty([](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { html(res, ""); }); });
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port()) + "/";
    const struct {
        std::string address;
        std::string error;
    } cases[] = {
        {refused, "lumeno-mailscan-cli: " + refused + ": cannot connect (Failed to connect"},
        {empty.url("/"), "lumeno-mailscan-cli: " + empty.url("/") + ": empty page\n"},
    };
    for (const auto& c : cases) {
        const ChildOutcome run = runCli({c.address});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        // A prefix is enough, because the connection error goes on with details such as the port,
        // in the words of the transfer library. The second case is given whole, with its line
        // break.
        EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
    }
}

bool isAscii(std::string_view text) {
    // The cast matters where char is signed: the byte 0xE4 would be -28 there and pass for less
    // than 0x80. An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The two languages of the program's messages: English by default, Chinese under a Chinese locale.
constexpr std::string_view kEnglish = "LC_ALL=C.UTF-8";
// LANG takes effect because environmentWith() drops every LC_* variable it inherits and adds no
// LC_ALL once a setting names a locale.
constexpr std::string_view kChinese = "LANG=zh_CN.UTF-8";

// Every kind of failure a local server can cause, as a program reads it in the JSON (its kind, the
// status of an HTTP failure, a message in English whatever the locale) and as a person reads it on
// standard error: in English, or in Chinese under a Chinese locale.
TEST(CliProgram, EachFailureCarriesItsKindAndIsWordedInTheLocalesLanguage) {
    // The refusing port plays two parts: as a link it is skipped because its robots.txt cannot be
    // read, and as a start address it fails with the kind "connect".
    const RefusingPort closed;
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port()) + "/";
    const TestServer site([&refused](httplib::Server& s) {
        // One link for each row of the table below, so that a single crawl yields all of the
        // sub-page failures at once. The lambda needs `refused` by reference, and the string is
        // declared before the server, so it outlives it.
        s.Get("/", [&refused](const auto&, auto& res) {
            html(res, "<a href='missing.html'> <a href='empty.html'> <a href='loop.html'> <a href='slow.html'> "
                      "<a href='private/x.html'> <a href='" +
                          refused + "'>");
        });
        s.Get("/robots.txt",
              [](const auto&, auto& res) { res.set_content("User-agent: *\nDisallow: /private/\n", "text/plain"); });
        s.Get("/empty.html", [](const auto&, auto& res) { html(res, ""); });
        // The page redirects to itself, so the download ends when the limit of 10 redirects is
        // reached.
        s.Get("/loop.html", [](const auto&, auto& res) { res.set_redirect("/loop.html"); });
        // Three seconds against the --timeout of 1 given below: the answer comes too late, and the
        // page must be reported as a timeout.
        s.Get("/slow.html", [](const auto&, auto& res) {
            std::this_thread::sleep_for(3s);
            html(res, "late@slow.example");
        });
    });
    const struct {
        std::string page;
        // It may stop short of the record's end, as in the row for the refused port, where the
        // port number and the rest of the library's message follow.
        std::string member;  // what follows the page in its JSON record
        std::string english; // how its line on standard error starts after "PAGE: "
        std::string chinese;
    } cases[] = {
        {site.url("/missing.html"), R"("kind": "http-status", "status": 404, "message": "HTTP 404 Not Found"})",
         "HTTP 404 Not Found\n", "HTTP 错误 404（Not Found）\n"},
        {site.url("/empty.html"), R"("kind": "empty", "message": "empty page"})", "empty page\n", "网页为空\n"},
        {site.url("/loop.html"),
         R"x("kind": "redirect", "message": "redirect refused (Maximum (10) redirects followed)"})x",
         "redirect refused (Maximum (10) redirects followed)\n", "重定向被拒绝（Maximum (10) redirects followed）\n"},
        {site.url("/slow.html"), R"("kind": "timeout", "message": "not whole within its time limit of 1 s"})",
         "not whole within its time limit of 1 s\n", "超过 1 秒时限仍未下载完整\n"},
        // Its robots.txt could not be asked for, so the crawl keeps off that site.
        {refused,
         R"("kind": "robots-unreadable", "message": "robots.txt unreadable (cannot connect (Failed to connect to 127.0.0.1 port )",
         "skipped: robots.txt unreadable (cannot connect (Failed to connect",
         "已跳过：无法读取 robots.txt（无法连接（Failed to connect"},
        {site.url("/private/x.html"), R"("kind": "robots", "message": "disallowed by robots.txt"})",
         "skipped: disallowed by robots.txt\n", "已跳过：robots.txt 不允许\n"},
    };
    // The same crawl under each locale: the JSON must stay the same in wording, while standard
    // error changes its language.
    for (const std::string_view language : {kEnglish, kChinese}) {
        const std::string locale(language);
        SCOPED_TRACE(locale);
        const bool chinese = locale == kChinese;
        const ChildOutcome run =
            runCliWith({locale}, {"--format", "json", "--depth", "2", "--timeout", "1", site.url("/")});
        EXPECT_EQ(run.exitStatus, 0);
        for (const auto& c : cases) {
            // The search text joins the page and its kind, as in {"page": "…/empty.html", "kind":
            // "empty", so a right kind on a wrong page is not accepted. The records are searched
            // for one by one, and their order is left open.
            EXPECT_NE(run.out.find(R"({"page": ")" + c.page + R"(", )" + c.member), std::string::npos) << c.page;
            const std::string line = "lumeno-mailscan-cli: " + c.page + ": " + (chinese ? c.chinese : c.english);
            EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
        }
        // Under the Chinese locale standard error must contain something other than ASCII, and
        // under the English one nothing else. The JSON is held to ASCII in both, which shows that
        // its messages do not follow the locale.
        EXPECT_EQ(isAscii(run.err), !chinese) << run.err;
        EXPECT_TRUE(isAscii(run.out)) << run.out;

        // The start page's own failures, kinds of their own too.
        const ChildOutcome down = runCliWith({locale}, {"--format", "json", refused});
        EXPECT_EQ(down.exitStatus, 1);
        EXPECT_NE(
            down.out.find(R"({"page": ")" + refused +
                          R"(", "kind": "connect", "message": "cannot connect (Failed to connect to 127.0.0.1 port )"),
            std::string::npos)
            << down.out;
        EXPECT_TRUE(
            down.err.starts_with("lumeno-mailscan-cli: " + refused + ": " +
                                 (chinese ? "无法连接（Failed to connect" : "cannot connect (Failed to connect")))
            << down.err;
        const ChildOutcome local = runCliWith({locale}, {"--no-private", "--format", "json", site.url("/")});
        EXPECT_EQ(local.exitStatus, 1);
        EXPECT_NE(
            local.out.find(
                R"("kind": "private-address", "message": "refused to connect to the non-public address 127.0.0.1"})"),
            std::string::npos)
            << local.out;
        EXPECT_EQ(local.err, "lumeno-mailscan-cli: " + site.url("/") + ": " +
                                 (chinese ? "拒绝连接非公网地址 127.0.0.1\n"
                                          : "refused to connect to the non-public address 127.0.0.1\n"));
        // An empty argument is a start address that fails, with status 1, and not a missing one,
        // which is a usage error with status 2. The address is printed before its message, hence
        // the two colons with nothing between them.
        const ChildOutcome empty = runCliWith({locale}, {""});
        EXPECT_EQ(empty.exitStatus, 1);
        EXPECT_EQ(empty.err, chinese ? "lumeno-mailscan-cli: : 网址为空\n" : "lumeno-mailscan-cli: : empty address\n");
    }
}

// JSON Lines names each failed or skipped page after the start address's addresses, with the same
// kind, status and message as the JSON document.
TEST(CliProgram, JsonLinesRecordsFailuresAndSkipsAfterTheAddresses) {
    const TestServer site([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            html(res, "<a href='a.html'> <a href='missing.html'> <a href='private/x.html'>");
        });
        s.Get("/robots.txt",
              [](const auto&, auto& res) { res.set_content("User-agent: *\nDisallow: /private/\n", "text/plain"); });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, "ann@site.example"); });
    });
    const std::string start = site.url("/");
    const ChildOutcome run = runCli({"--format", "jsonl", "--depth", "2", start});
    EXPECT_EQ(run.exitStatus, 0);
    // The whole output is compared, so the order counts: address, failure, skip. The first key of
    // a line tells its kind, each line repeats the start address, and a status appears only with
    // the HTTP failure.
    EXPECT_EQ(run.out, R"({"address": "ann@site.example", "page": ")" + site.url("/a.html") + R"(", "start": ")" +
                           start + "\"}\n" + R"({"failure": ")" + site.url("/missing.html") +
                           R"(", "kind": "http-status", "status": 404, "message": "HTTP 404 Not Found", "start": ")" +
                           start + "\"}\n" + R"({"skipped": ")" + site.url("/private/x.html") +
                           R"(", "kind": "robots", "message": "disallowed by robots.txt", "start": ")" + start +
                           "\"}\n");
}

// A usage error names what was wrong, in one line after the program's name, and points to --help
// instead of scrolling the mistake away under the whole usage.
TEST(CliProgram, AUsageErrorSaysWhatWasWrongAndPointsToTheHelp) {
    // No server runs for this test: every case must be turned down with status 2 and nothing on
    // standard output.
    const std::string site = "http://127.0.0.1:9/";
    // Numbers are tried on both sides of a range where it matters, such as 0 and 10001 for 1 to
    // 10000, and also as empty or half-numeric text. For the marker, \xff and \xe4\xb8 are not
    // whole UTF-8 characters: the second is the start of a three-byte sequence. In -qZ the first
    // letter is a known option, so only Z is named. Values with line breaks are refused for
    // --user-agent and --header, where they would begin another header line.
    const struct {
        std::vector<std::string> arguments;
        std::string error; // after "lumeno-mailscan-cli: "
    } cases[] = {
        {{}, "no start address given"},
        {{"--mode", "deep", site}, "--mode takes sub or current, not deep"},
        {{"--format", "xml", site}, "--format takes text, csv, jsonl, json or sqlite, not xml"},
        {{"--format", "sqlite", site}, "--format sqlite needs --output FILE"},
        {{"--marker", "@@", site}, R"(--marker takes exactly one character, not "@@")"},
        {{"--marker", "", site}, R"(--marker takes exactly one character, not "")"},
        {{"--marker", "\xff", site}, R"(--marker takes exactly one character, not "\xff")"},
        {{"--marker", "\xe4\xb8", site}, R"(--marker takes exactly one character, not "\xe4\xb8")"},
        {{"--jobs", "0", site}, R"(--jobs takes a whole number from 1 to 10000, not "0")"},
        {{"--jobs", "10001", site}, R"(--jobs takes a whole number from 1 to 10000, not "10001")"},
        {{"--jobs", "4x", site}, R"(--jobs takes a whole number from 1 to 10000, not "4x")"},
        {{"--jobs", "", site}, R"(--jobs takes a whole number from 1 to 10000, not "")"},
        {{"--parallel", "0", site}, R"(--parallel takes a whole number from 1 to 10000, not "0")"},
        {{"--parallel", "10001", site}, R"(--parallel takes a whole number from 1 to 10000, not "10001")"},
        {{"--per-host", "65", site}, R"(--per-host takes a whole number from 1 to 64, not "65")"},
        {{"--per-host", "six", site}, R"(--per-host takes a whole number from 1 to 64, not "six")"},
        {{"--cacert", "/no/such/ca.pem", site}, "cannot read /no/such/ca.pem: No such file or directory"},
        {{"--no-such-option", site}, "unknown option --no-such-option"},
        {{"-qZ", site}, "unknown option -Z"},
        {{"--quiet=1", site}, "--quiet takes no value"},
        {{site, "--output"}, "--output needs a value"},
        {{"--output", "", site}, "--output takes a file name (leave it out for standard output)"},
        {{"--input", "/no/such/list", site}, "cannot read /no/such/list: No such file or directory"},
        {{"--depth", "-1", site}, R"(--depth takes a whole number from 0, not "-1")"},
        {{"--depth", "two", site}, R"(--depth takes a whole number from 0, not "two")"},
        {{"--mode", "current", "--depth", "2", site},
         "--mode current is --depth 0 and --mode sub a depth from 1: they disagree"},
        {{"--max-pages", "-3", site}, R"(--max-pages takes a whole number from 0, not "-3")"},
        {{"--rate", "0", site},
         R"(--rate takes a number of requests a second from 0.0000116 (one a day) to 1000000, not "0")"},
        {{"--rate", "fast", site},
         R"(--rate takes a number of requests a second from 0.0000116 (one a day) to 1000000, not "fast")"},
        {{"--rate", "1e-300", site},
         R"(--rate takes a number of requests a second from 0.0000116 (one a day) to 1000000, not "1e-300")"},
        {{"--timeout", "-1", site}, R"(--timeout takes a number of seconds up to a day (0: no limit), not "-1")"},
        {{"--timeout", "1e9", site}, R"(--timeout takes a number of seconds up to a day (0: no limit), not "1e9")"},
        {{"--timeout", "soon", site}, R"(--timeout takes a number of seconds up to a day (0: no limit), not "soon")"},
        {{"--header", "NoColon", site}, R"(--header takes "Name: value" on one line, not "NoColon")"},
        {{"--header", ": no name", site}, R"(--header takes "Name: value" on one line, not ": no name")"},
        {{"--header", "Bad Name: v", site}, R"(--header takes "Name: value" on one line, not "Bad Name: v")"},
        {{"--user-agent", "Mailscan/1\r\nX-Injected: b", site}, "--user-agent takes one line"},
        {{"-A", "Mailscan/1\nX-Injected: b", site}, "--user-agent takes one line"},
        {{"-H", "X-Split: a\r\nX-Injected: b", site},
         "--header takes \"Name: value\" on one line, not \"X-Split: a\r\nX-Injected: b\""},
        {{"--output", "/no/such/directory/out.txt", site},
         "cannot write /no/such/directory/out.txt: No such file or directory"},
    };
    // The trace names the expected message, since the arguments alone would not show which row
    // failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const ChildOutcome run = runCli(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        // A message that begins with "cannot " is about a file that could not be opened, where the
        // help would be no use. So "cannot read /no/such/list: ..." must stand alone, while
        // "--jobs takes ..." must be followed by the line that points to --help. A new row whose
        // message begins with "cannot " falls under the first rule.
        const bool fromTheCommandLine = !c.error.starts_with("cannot ");
        EXPECT_EQ(run.err, "lumeno-mailscan-cli: " + c.error + "\n" +
                               (fromTheCommandLine ? "Try 'lumeno-mailscan-cli --help' for more information.\n" : ""));
    }
    // One case under the Chinese locale covers both lines, the message and the pointer to the
    // help.
    EXPECT_EQ(runCliWith({std::string(kChinese)}, {"--jobs", "0", "x"}).err,
              "lumeno-mailscan-cli: --jobs 的取值为 1 到 10000 的整数，而不是 \"0\"\n"
              "请运行“lumeno-mailscan-cli --help”了解更多信息。\n");
}

// Help and version are answers and not errors: they go to standard output with status 0, although
// no start address is given.
TEST(CliProgram, HelpAndVersionGoToStandardOutput) {
    const ChildOutcome help = runCli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: lumeno-mailscan-cli")) << help.out;
    EXPECT_TRUE(isAscii(help.out)) << help.out;
    EXPECT_EQ(help.err, "");
    const ChildOutcome chineseHelp = runCliWith({std::string(kChinese)}, {"--help"});
    EXPECT_TRUE(chineseHelp.out.starts_with("用法：lumeno-mailscan-cli")) << chineseHelp.out;
    const ChildOutcome version = runCli({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // The macro is joined to its neighbours as adjacent string literals, so the build must define
    // LUMENO_VERSION with its quotes.
    EXPECT_EQ(version.out, "lumeno-mailscan-cli " LUMENO_VERSION "\n");
}

TEST(CliProgram, AListOfSitesIsScannedInOrderWithEachAddressOnce) {
    const TestServer first([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "shared@both.example first@one.example"); });
    });
    const TestServer second([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "second@two.example shared@both.example"); });
    });
    // The list mixes blank lines, leading and trailing spaces, and both LF and CRLF line ends.
    // None of them may become part of an address or count as an empty one.
    const std::string list = "\n  " + first.url("/") + "  \r\n\n" + second.url("/") + "\n\n";
    const std::string listPath = temporaryPath("cli-list-");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child reads it.
    std::ofstream(listPath) << list;
    const std::string expected = "address,page\r\nshared@both.example," + first.url("/") + "\r\nfirst@one.example," +
                                 first.url("/") + "\r\nsecond@two.example," + second.url("/") + "\r\n";

    const ChildOutcome fromFile = runCli({"-m", "current", "-f", "csv", "--input", listPath});
    // The name "-" stands for standard input, which is fed the same text, so both runs must give
    // the same output.
    const ChildOutcome fromStandardInput = runCli({"-m", "current", "-f", "csv", "--input", "-"}, list);
    for (const ChildOutcome& run : {fromFile, fromStandardInput}) {
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.exitStatus, 0);
    }
    std::filesystem::remove(listPath);
}

// Standard error is a pseudo-terminal in these runs, which is what brings out the progress line,
// while standard output stays a pipe and must hold the plain results alone.
TEST(CliProgram, ProgressGoesToATerminalsStandardErrorAndNeverToStandardOutput) {
    const SmallSite site;
    ChildProcess onTerminal({site.url("/")}, {}, ChildProcess::Terminal::StandardError);
    const ChildOutcome shown = onTerminal.finish();
    EXPECT_EQ(shown.out, "start@page.example\nann@one.example\nboth@sites.example\nbob@two.example\n");
    // A carriage return and the "erase to end of line" sequence: the mark of a progress line being
    // drawn over or wiped.
    EXPECT_NE(shown.err.find("\r\033[K"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("HTTP 404 Not Found"), std::string::npos);

    EXPECT_NE(shown.err.find("/1 start address, "), std::string::npos) << shown.err;

    // With --quiet the progress goes but the failure messages stay. No escape character at all may
    // remain, and the results must equal those of the run before.
    ChildProcess quiet({"--quiet", site.url("/")}, {}, ChildProcess::Terminal::StandardError);
    const ChildOutcome silenced = quiet.finish();
    EXPECT_EQ(silenced.out, shown.out);
    EXPECT_EQ(silenced.err.find('\033'), std::string::npos) << silenced.err;
    EXPECT_NE(silenced.err.find("HTTP 404 Not Found"), std::string::npos);

    // The progress line in the locale's language too.
    ChildProcess chinese({site.url("/")}, {}, ChildProcess::Terminal::StandardError, {std::string(kChinese)});
    const ChildOutcome chineseShown = chinese.finish();
    // The Chinese text is looked for right after the erase sequence, which ties it to the progress
    // line and not to some other message.
    EXPECT_NE(chineseShown.err.find("\r\033[K起始网址 "), std::string::npos) << chineseShown.err;
    EXPECT_NE(chineseShown.err.find("HTTP 错误 404（Not Found）"), std::string::npos) << chineseShown.err;

    // Results and progress on one terminal: the results start a line, never after the progress.
    const struct {
        std::string format;
        std::string firstResult;
    } formats[] = {{"text", "ann@one.example"}, {"json", "{"}};
    for (const auto& f : formats) {
        // Both outputs share one terminal here, so `err` holds everything in the order it was
        // shown and `out` is empty.
        ChildProcess both({"-f", f.format, site.url("/")}, {}, ChildProcess::Terminal::BothOutputs);
        const std::string screen = both.finish().err;
        const std::size_t at = screen.find(f.firstResult);
        ASSERT_NE(at, std::string::npos) << screen;
        const std::string_view before = std::string_view(screen).substr(0, at);
        // What comes before a result must be either a finished line or a progress line just wiped.
        // The terminal turns "\n" into "\r\n", which still ends with the line feed that is looked
        // for.
        EXPECT_TRUE(before.ends_with('\n') || before.ends_with("\r\033[K")) << f.format << ": " << screen;
    }
}

// The first site gives an address, then a page that stalls, and the signal arrives while the crawl
// hangs there. What was found by then must be written, and the second site must not be asked.
TEST(CliProgram, CtrlCStopsTheCrawlWritesWhatWasFoundAndScansNoLaterSite) {
    // Set on the servers' threads and read on this one, hence atomic. Both flags are declared
    // before the servers that refer to them, so they are destroyed after them.
    std::atomic<bool> stallReached = false;
    std::atomic<bool> secondSiteAsked = false;
    const TestServer first([&](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "<a href=a.html><a href=stall.html><a href=c.html>"); });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, "found@a.example"); });
        s.Get("/stall.html", [&](const auto&, auto& res) {
            // Set before the stall begins, so that the test knows the request has arrived while
            // the page is still incomplete.
            stallReached = true;
            serveStalled(res, "<html>");
        });
        // This link comes after the stalled page, and its address must not be in the output of the
        // interrupted run.
        s.Get("/c.html", [](const auto&, auto& res) { html(res, "late@c.example"); });
    });
    const TestServer second([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            secondSiteAsked = true;
            html(res, "second@two.example");
        });
    });

    // One job, so that the second site would only begin after the first.
    ChildProcess child({"--jobs", "1", first.url("/"), second.url("/")}, {}, ChildProcess::Terminal::StandardError);
    // The page before the stalled one has been scanned, as the progress line says, and the stalled
    // one asked for.
    ASSERT_TRUE(child.waitForError(" 1 address,"));
    // Both waits are needed: a signal sent before a.html was scanned could leave the output empty,
    // and one sent before the stall was reached would not test stopping in the middle of a
    // download.
    while (!stallReached) {
        std::this_thread::sleep_for(5ms);
    }
    // Taken before the signal is sent, so the time measured covers the whole of the stop,
    // including the writing of the results.
    const auto interrupted = std::chrono::steady_clock::now();
    child.interrupt();
    const ChildOutcome run = child.finish();

    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, kExitAfterSignalWithin);
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. The program has to exit with
    // it by itself: had the signal killed the child, finish() would give -1.
    EXPECT_EQ(run.exitStatus, 130);
    EXPECT_EQ(run.out, "found@a.example\n");
    // Read after the child has ended, when it can send no further request, so a late one cannot be
    // missed.
    EXPECT_FALSE(secondSiteAsked);
}

} // namespace
} // namespace lumeno::test

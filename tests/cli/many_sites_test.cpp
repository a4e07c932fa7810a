// Many start addresses in one run: several at once and the same output as one at a time, the
// per-host limit over the whole run, results streamed in whole lines, a run stopped by a signal or
// killed, and an input read as a stream.

#include "child_process.h"
#include "in_flight.h"
#include "logging_site.h"
#include "promised_times.h"
#include "scratch_files.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

// A site whose every answer comes after `delay`: a start page linking three pages, one of them
// missing; every site shares one address with the others, and has one of its own.
std::unique_ptr<TestServer> slowSite(int number, std::chrono::milliseconds delay) {
    const std::string own = "own" + std::to_string(number) + "@site.example";
    return std::make_unique<TestServer>([=](httplib::Server& s) {
        s.Get("/", [=](const auto&, auto& res) {
            std::this_thread::sleep_for(delay);
            html(res, "<a href='a.html'>a</a> <a href='gone.html'>x</a> <a href='b.html?q=1&amp;r=2'>b</a>");
        });
        s.Get("/a.html", [=](const auto&, auto& res) {
            std::this_thread::sleep_for(delay);
            html(res, "<p>" + own + " and shared@all.example</p>");
        });
        s.Get("/b.html", [=](const auto&, auto& res) {
            std::this_thread::sleep_for(delay);
            html(res, "<a href='mailto:later@all.example'>mail</a> shared@all.example");
        });
    });
}

TEST(ManySites, EveryNumberOfJobsWritesTheSameBytesInEveryFormat) {
    // The first sites answer slowest, so that with several jobs the later ones end first.
    std::vector<std::unique_ptr<TestServer>> sites;
    std::string list = "# sites, slowest first\n\n";
    for (int number = 0; number < 6; ++number) {
        sites.push_back(slowSite(number, std::chrono::milliseconds(30 * (5 - number))));
        list += sites.back()->url("/") + "\n";
    }
    const RefusingPort refusing;
    list += "http://127.0.0.1:" + std::to_string(refusing.port()) + "/\n";

    for (const std::string format : {"text", "csv", "jsonl", "json"}) {
        const ChildOutcome one = runCli({"--format", format, "--jobs", "1", "--input", "-"}, list);
        const ChildOutcome eight = runCli({"--format", format, "--jobs", "8", "--input", "-"}, list);
        EXPECT_EQ(eight.out, one.out) << format;
        EXPECT_EQ(one.exitStatus, 1) << format; // the refusing start page
        EXPECT_EQ(eight.exitStatus, 1) << format;
        if (format == "jsonl") {
            const std::string first = sites[0]->url("/");
            const std::string second = sites[1]->url("/");
            const std::string expectedStart = "{\"address\": \"own0@site.example\", \"page\": \"" +
                                              sites[0]->url("/a.html") + "\", \"start\": \"" + first +
                                              "\"}\n"
                                              "{\"address\": \"shared@all.example\", \"page\": \"" +
                                              sites[0]->url("/a.html") + "\", \"start\": \"" + first +
                                              "\"}\n"
                                              "{\"address\": \"later@all.example\", \"page\": \"" +
                                              sites[0]->url("/b.html?q=1&r=2") + "\", \"start\": \"" + first +
                                              "\"}\n"
                                              "{\"failure\": \"" +
                                              sites[0]->url("/gone.html") +
                                              "\", \"kind\": \"http-status\", \"status\": 404, \"message\": \"HTTP 404 "
                                              "Not Found\", \"start\": \"" +
                                              first +
                                              "\"}\n"
                                              "{\"address\": \"own1@site.example\", \"page\": \"" +
                                              sites[1]->url("/a.html") + "\", \"start\": \"" + second + "\"}\n";
            EXPECT_TRUE(one.out.starts_with(expectedStart)) << one.out;
            // 8 addresses, each site's missing page and the refusing start page.
            EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 8 + 6 + 1) << one.out;
        }
    }
}

TEST(ManySites, TwoStartAddressesOnOneHostShareItsLimitOfSixRequests) {
    InFlight inFlight;
    std::string links;
    for (int page = 0; page < 12; ++page) {
        links += "<a href='/p" + std::to_string(page) + ".html'>p</a>";
    }
    const TestServer site([&](httplib::Server& s) {
        s.Get("/one/", [&](const auto&, auto& res) { html(res, links); });
        s.Get("/two/", [&](const auto&, auto& res) { html(res, links + "<a href='/extra.html'>e</a>"); });
        s.Get(R"(/(p\d+|extra)\.html)", [&](const auto& req, auto& res) {
            inFlight.enter();
            std::this_thread::sleep_for(150ms);
            inFlight.leave();
            html(res, req.matches[1].str() + "@pages.example");
        });
    });
    // The server answers 8 requests at once: more than the limit, so that going past it would show.
    const ChildOutcome run = runCli({"--jobs", "2", site.url("/one/"), site.url("/two/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // At most the one host's six; more than one, or the limit would hold for want of work.
    EXPECT_LE(inFlight.most.load(), 6);
    EXPECT_GT(inFlight.most.load(), 1);
    EXPECT_NE(run.out.find("p11@pages.example\n"), std::string::npos);
}

// The width --help promises over every host of the run: at most --parallel requests in flight in
// all and --per-host on one site, and both reached when the sites would take more.
TEST(ManySites, AllTheSitesOfARunShareTheWidthItIsGiven) {
    InFlight inFlight;
    std::string links;
    for (int page = 0; page < 6; ++page) {
        links += "<a href='/p" + std::to_string(page) + ".html'>p</a>";
    }
    std::vector<std::unique_ptr<InFlight>> onSite;
    std::vector<std::unique_ptr<TestServer>> sites;
    std::string list;
    for (int number = 0; number < 12; ++number) {
        onSite.push_back(std::make_unique<InFlight>());
        sites.push_back(std::make_unique<TestServer>([&, &site = *onSite.back()](httplib::Server& s) {
            s.Get("/", [&](const auto&, auto& res) { html(res, links); });
            s.Get(R"(/p\d+\.html)", [&](const auto&, auto& res) {
                inFlight.enter();
                site.enter();
                std::this_thread::sleep_for(200ms);
                site.leave();
                inFlight.leave();
                html(res, "x");
            });
        }));
        list += sites.back()->url("/") + "\n";
    }
    const ChildOutcome run = runCli({"--parallel", "20", "--per-host", "4", "--input", "-"}, list);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(inFlight.most.load(), 20);
    for (const auto& site : onSite) {
        EXPECT_LE(site->most.load(), 4);
    }
    EXPECT_TRUE(std::any_of(onSite.begin(), onSite.end(), [](const auto& site) { return site->most.load() == 4; }));
}

// --rate reaches the downloads: the requests to one host start at least 1/R s apart, the start page's
// among them. Only a lower bound, less the most the server may see a request late.
TEST(ManySites, TheRateKeepsTheRequestsToAHostApart) {
    const LoggingSite site([](httplib::Server& s) {
        s.Get(R"(/.*)", [](const auto&, auto& res) {
            html(res, "<a href=a.html>a</a><a href=b.html>b</a><a href=c.html>c</a>");
        });
    });
    const ChildOutcome run = runCli({"--rate", "5", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(site.paths().size(), 4U);
    EXPECT_GE(site.shortestGap(), 200ms - kSeenLate);
}

TEST(ManySites, AKilledRunLeavesAPrefixOfTheWholeResultInWholeLines) {
    std::vector<std::unique_ptr<TestServer>> sites;
    std::string list;
    for (int number = 0; number < 5; ++number) {
        sites.push_back(slowSite(number, 0ms));
        list += sites.back()->url("/") + "\n";
    }
    // The last start address never answers: the run is killed while it waits.
    const TestServer stalling(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { serveStalled(res, "<html>"); }); });
    const ChildOutcome whole = runCli({"-f", "jsonl", "--input", "-", sites[0]->url("/")}, list);
    list += stalling.url("/") + "\n";
    const std::string listPath = temporaryPath("many-sites-list-");
    std::ofstream(listPath) << list;

    const std::string outputPath = temporaryPath("many-sites-out-");
    ChildProcess child({"-f", "jsonl", "--input", listPath, "--output", outputPath, sites[0]->url("/")});
    // Every site before the stalling one is done and written: the kill comes while the run waits.
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    bool allBeforeTheStallWritten = false;
    while (!allBeforeTheStallWritten && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        allBeforeTheStallWritten = std::ranges::count(fileText(outputPath), '\n') >= 7;
    }
    child.sendSignal(SIGKILL);
    child.finish();
    ASSERT_TRUE(allBeforeTheStallWritten) << "the sites before the stalling one were never all written";

    const std::string left = fileText(outputPath);
    EXPECT_FALSE(left.empty());
    EXPECT_TRUE(left.ends_with('\n')) << left;
    EXPECT_TRUE(whole.out.starts_with(left)) << left;
    std::filesystem::remove(listPath);
    std::filesystem::remove(outputPath);
}

// A signal stops the run and what was found is written, whole, in every format, though the signal
// comes twice (coreutils' timeout signals the program and then its group; a user presses Ctrl+C
// again), at once or while the stop is under way.
TEST(ManySites, ASignalStopsTheRunAndTheOutputIsWholeThoughItComesTwice) {
    const struct {
        int signal;
        int exitStatus;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    const struct {
        std::string format;
        std::string whole; // the output, but for the JSON document's end
    } formats[] = {
        {"text", "found@a.example\n"},
        {"csv", "address,page\r\nfound@a.example,PAGE\r\n"},
        // The start address the signal cut short is named so.
        {"jsonl", "{\"address\": \"found@a.example\", \"page\": \"PAGE\", \"start\": \"START\"}\n"
                  "{\"cut-short\": \"START\"}\n"},
        {"json", "{\n  \"addresses\": [\n    {\"address\": \"found@a.example\", \"page\": \"PAGE\"}\n  ],\n"},
    };
    const auto filled = [](const TestServer& site, std::string text) {
        for (const auto& [name, value] : {std::pair{"PAGE", site.url("/a.html")}, std::pair{"START", site.url("/")}}) {
            for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos;) {
                text.replace(at, std::string_view(name).size(), value);
            }
        }
        return text;
    };
    int round = 0;
    for (const auto& s : signals) {
        for (const auto& f : formats) {
            // Every other round the second signal comes a moment later, while the stop is under way.
            const auto pause = round++ % 2 == 0 ? 0ms : 20ms;
            SCOPED_TRACE(f.format + ", signal " + std::to_string(s.signal) + " twice, " +
                         std::to_string(pause.count()) + " ms apart");
            const TestServer site([](httplib::Server& server) {
                server.Get("/",
                           [](const auto&, auto& res) { html(res, "<a href=a.html>a</a><a href=stall.html>s</a>"); });
                server.Get("/a.html", [](const auto&, auto& res) { html(res, "found@a.example"); });
                server.Get("/stall.html", [](const auto&, auto& res) { serveStalled(res, "<html>"); });
            });
            ChildProcess child({"-f", f.format, site.url("/")}, {}, ChildProcess::Terminal::StandardError);
            // The page before the stalled one has been scanned, as the progress line says.
            ASSERT_TRUE(child.waitForError(" 1 address,"));
            child.sendSignal(s.signal);
            std::this_thread::sleep_for(pause);
            child.sendSignal(s.signal);
            const ChildOutcome run = child.finish();
            EXPECT_EQ(run.exitStatus, s.exitStatus);
            EXPECT_TRUE(run.out.starts_with(filled(site, f.whole))) << run.out;
            if (f.format == "json") {
                EXPECT_TRUE(run.out.ends_with(filled(site, "  \"cut-short\": [\n    \"START\"\n  ],\n  "
                                                           "\"interrupted\": true\n}\n")))
                    << run.out;
            } else {
                EXPECT_EQ(run.out, filled(site, f.whole));
            }
        }
    }
}

// A signal while the run waits for the next line of an input that is still open (a list piped from
// a program that has more to say) ends the run with what was scanned: the read is no wait for ever.
TEST(ManySites, ASignalWhileTheInputIsStillOpenEndsTheRun) {
    const TestServer site(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { html(res, "one@site.example"); }); });
    ChildProcess child({"-m", "current", "--input", "-"}, site.url("/") + "\n", ChildProcess::Terminal::StandardError,
                       {}, ChildProcess::InputEnd::LeftOpen);
    ASSERT_TRUE(child.waitForError(" 1 address"));
    const auto interrupted = std::chrono::steady_clock::now();
    child.interrupt();
    const ChildOutcome run = child.finish();
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, kExitAfterSignalWithin);
    EXPECT_EQ(run.exitStatus, 130);
    EXPECT_EQ(run.out, "one@site.example\n");
}

// A write that fails ends the run at once rather than after every download: a full disk with a
// message and status 2, standard output closed by its reader (`| head`) quietly, with the status of
// a program that SIGPIPE ended.
TEST(ManySites, AWriteThatFailsEndsTheRunAtOnce) {
    std::atomic<int> requests = 0;
    const TestServer site([&](httplib::Server& s) {
        s.Get(R"(/(\d+))", [&](const httplib::Request& request, auto& res) {
            ++requests;
            std::this_thread::sleep_for(20ms);
            html(res, "site" + request.matches[1].str() + "@pages.example");
        });
    });
    std::string list;
    for (int number = 0; number < 40; ++number) {
        list += site.url("/" + std::to_string(number)) + "\n";
    }
    const std::vector<std::string> arguments = {"-m", "current", "--jobs", "1", "--input", "-"};

    std::vector<std::string> toFullDisk = arguments;
    toFullDisk.insert(toFullDisk.end(), {"--output", "/dev/full"});
    const ChildOutcome full = runCli(toFullDisk, list);
    EXPECT_EQ(full.exitStatus, 2);
    EXPECT_EQ(full.err, "lumeno-mailscan-cli: cannot write /dev/full: No space left on device\n");
    EXPECT_LT(requests.load(), 5);

    requests = 0;
    ChildProcess piped(arguments, list);
    EXPECT_TRUE(piped.readLineThenCloseOutput().starts_with("site0@pages.example\n"));
    const ChildOutcome closed = piped.finish();
    EXPECT_EQ(closed.exitStatus, 128 + SIGPIPE);
    EXPECT_EQ(closed.err, "");
    EXPECT_LT(requests.load(), 5);
}

// Input as people save it: a byte-order mark at the top, blanks around an address (of an argument
// too), Windows line ends; what is no web address (another scheme among them, which must not become
// a host name) is reported, its control bytes escaped and a long one shortened, and the run goes on.
TEST(ManySites, AnInputLineThatIsNoAddressIsReportedAndTheRunGoesOn) {
    const TestServer site([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "first@site.example"); });
        s.Get("/2", [](const auto&, auto& res) { html(res, "second@site.example"); });
        s.Get("/3", [](const auto&, auto& res) { html(res, "third@site.example"); });
    });
    const std::string longLine = "x y" + std::string(400, 'z');
    const std::string input = "\xEF\xBB\xBF" + site.url("/") + "\n# a comment\n  \nnot an address\nhttp://[::1\n" +
                              site.url("/2") + "\r\n" + "tab\tinside\x1b[2J\nfile:///etc/passwd\nftp://host/x\n" +
                              "mailto:x@y.example\n" + longLine + "\n";
    const ChildOutcome run =
        runCli({"-m", "current", "--input", "-", " \t" + site.url("/3") + " ", "javascript:alert(1)"}, input);
    EXPECT_EQ(run.out, "third@site.example\nfirst@site.example\nsecond@site.example\n");
    EXPECT_EQ(run.err, "lumeno-mailscan-cli: not a web address: javascript:alert(1)\n"
                       "lumeno-mailscan-cli: standard input:4: not a web address: not an address\n"
                       "lumeno-mailscan-cli: standard input:5: not a web address: http://[::1\n"
                       "lumeno-mailscan-cli: standard input:7: not a web address: tab\\x09inside\\x1b[2J\n"
                       "lumeno-mailscan-cli: standard input:8: not a web address: file:///etc/passwd\n"
                       "lumeno-mailscan-cli: standard input:9: not a web address: ftp://host/x\n"
                       "lumeno-mailscan-cli: standard input:10: not a web address: mailto:x@y.example\n"
                       "lumeno-mailscan-cli: standard input:11: not a web address: " +
                           longLine.substr(0, 300) + "...\n");
    EXPECT_EQ(run.exitStatus, 1);
    // A host and its port are no scheme.
    EXPECT_EQ(runCli({"-m", "current", site.url("/").substr(std::string_view("http://").size())}).out,
              "first@site.example\n");
}

// The output file may not be the input file, however named: writing would empty the list before it
// is read. Nothing is written, nothing is scanned.
TEST(ManySites, AnOutputFileThatIsTheInputFileIsRefused) {
    const std::string listPath = temporaryPath("many-sites-list-");
    const std::string list = "http://127.0.0.1:9/\n";
    std::ofstream(listPath) << list;
    const std::filesystem::path path(listPath);
    const std::string otherName = (path.parent_path() / "." / path.filename()).string();
    for (const std::string& output : {listPath, otherName}) {
        const ChildOutcome run = runCli({"--input", listPath, "--output", output});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, "lumeno-mailscan-cli: cannot write " + output +
                               ": it is the --input file, which writing would empty\n");
        EXPECT_EQ(fileText(listPath), list);
    }
    std::filesystem::remove(listPath);
}

// A width the system's open files cannot hold: said once, in the user's language, and the run goes on
// narrower with the same results. The limit is lowered in this test's own process (each test runs in
// one of its own), whose children inherit it.
TEST(ManySites, AWidthTheOpenFilesCannotHoldIsNarrowedAndSaidSo) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{std::min<rlim_t>(limit.rlim_cur, 256), std::min<rlim_t>(limit.rlim_max, 256)};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const auto site = slowSite(1, 0ms);
    const ChildOutcome wide = runCli({"--parallel", "1000", site->url("/")});
    const ChildOutcome chinese = runCliWith({"LANG=zh_CN.UTF-8"}, {"--parallel", "1000", "-q", site->url("/")});
    setrlimit(RLIMIT_NOFILE, &limit); // as root; otherwise this process keeps the lower limit

    EXPECT_EQ(wide.exitStatus, 0);
    EXPECT_EQ(wide.out, runCli({"--jobs", "1", site->url("/")}).out);
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n') + 1); };
    EXPECT_EQ(firstLine(wide.err),
              "lumeno-mailscan-cli: --parallel 1000 needs about 3064 open files, but this system allows "
              "256 (ulimit -Hn): 64 requests at once instead\n");
    EXPECT_EQ(firstLine(chinese.err),
              "lumeno-mailscan-cli: --parallel 1000 需要大约 3064 个打开的文件，但本系统只允许 256 "
              "个（ulimit -Hn）。本次运行改为同时发出 64 个请求。\n");
}

} // namespace
} // namespace lumeno::test

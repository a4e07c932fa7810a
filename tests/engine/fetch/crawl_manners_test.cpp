// What a crawl owes the sites it visits: robots.txt read once per host and obeyed, the pace of each
// host kept, and the identity and headers the user chose sent with every request.

#include "curl_fetch.h"
#include "failure_texts.h"
#include "fetch_probes.h"
#include "host_pacer.h"
#include "logging_site.h"
#include "promised_times.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Outcome = CrawledPage::Outcome;
using test::crawlAll;
using test::kNoCancel;
using test::LoggingSite;
using test::TestServer;
using testing::HasSubstr;

// A site whose robots.txt answers with `status` and `robots`, and whose every other path is a page.
std::function<void(httplib::Server&)> robotsAndPages(int status, const std::string& robots) {
    return [status, robots](httplib::Server& s) {
        s.Get("/robots.txt", [status, robots](const auto&, auto& response) {
            response.status = status;
            response.set_content(robots, "text/plain");
        });
        s.Get(R"(/.*)",
              [](const auto& request, auto& response) { response.set_content("page " + request.path, "text/html"); });
    };
}

TextList listOf(const LoggingSite& site, const std::vector<std::string>& paths) {
    TextList list;
    for (const std::string& path : paths) {
        list.append(site.url(path));
    }
    return list;
}

std::vector<Outcome> outcomesOf(const std::vector<CrawledPage>& pages) {
    std::vector<Outcome> outcomes;
    for (const CrawledPage& page : pages) {
        outcomes.push_back(page.outcome);
    }
    return outcomes;
}

FetchOptions honouringRobots() {
    FetchOptions options;
    options.honourRobots = true;
    return options;
}

TEST(Robots, AForbiddenPageIsNeverRequestedAndRobotsTxtIsReadOncePerHost) {
    LoggingSite site(robotsAndPages(200, "User-agent: *\nDisallow: /private/\nAllow: /private/open\n\n"
                                         "User-agent: othercrawler\nDisallow: /\n"));
    CurlFetch fetch(honouringRobots());
    const TextList first = listOf(site, {"/a", "/private/x", "/b", "/private/open", "/private/y?q=1"});
    const auto pages = crawlAll(fetch, first);
    EXPECT_EQ(outcomesOf(pages),
              (std::vector{Outcome::Page, Outcome::Skipped, Outcome::Page, Outcome::Page, Outcome::Skipped}));
    EXPECT_EQ(describeFailure(pages[1].failure), "robots.txt 不允许");
    EXPECT_EQ(pages[2].page.text, "page /b");
    // A second crawl through the same fetch (the next start address of a run) reads it no more.
    const TextList second = listOf(site, {"/private/z", "/c"});
    EXPECT_EQ(outcomesOf(crawlAll(fetch, second)), (std::vector{Outcome::Skipped, Outcome::Page}));
    // Pages download several at a time, so they may arrive in any order.
    EXPECT_THAT(site.paths(), testing::UnorderedElementsAre("/robots.txt", "/a", "/b", "/private/open", "/c"));
}

TEST(Robots, AnUnreadableRobotsTxtForbidsAllAndAMissingOneNothing) {
    const struct {
        int status;
        Outcome outcome;
        std::string reason;
    } cases[] = {
        {404, Outcome::Page, ""},
        {403, Outcome::Page, ""},
        {500, Outcome::Skipped, "robots.txt 无法读取(HTTP 500 Internal Server Error)"},
        {503, Outcome::Skipped, "robots.txt 无法读取(HTTP 503 Service Unavailable)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LoggingSite site(robotsAndPages(c.status, "User-agent: *\nAllow: /\n"));
        CurlFetch fetch(honouringRobots());
        const auto pages = crawlAll(fetch, listOf(site, {"/a", "/b"}));
        EXPECT_EQ(outcomesOf(pages), (std::vector{c.outcome, c.outcome}));
        EXPECT_EQ(describeFailure(pages[0].failure), c.reason);
    }
    const test::RefusingPort closed;
    CurlFetch fetch(honouringRobots());
    TextList unreachable;
    unreachable.append("http://127.0.0.1:" + std::to_string(closed.port()) + "/a");
    const auto pages = crawlAll(fetch, unreachable);
    EXPECT_EQ(pages[0].outcome, Outcome::Skipped);
    EXPECT_THAT(describeFailure(pages[0].failure), HasSubstr("robots.txt 无法读取"));
}

// A robots.txt moved elsewhere gives the rules it leads to, on its own host or another, read once.
TEST(Robots, ARedirectedRobotsTxtGivesTheRulesWhereItLeads) {
    LoggingSite other;
    other.set("/rules.txt", "User-agent: *\nDisallow: /b\n");
    for (const bool toAnotherHost : {false, true}) {
        SCOPED_TRACE(toAnotherHost ? "to another host" : "on its own host");
        LoggingSite site;
        site.set("/robots.txt", "=> " + (toAnotherHost ? other.url("/rules.txt") : site.url("/moved/robots.txt")));
        site.set("/moved/robots.txt", "User-agent: *\nDisallow: /b\n");
        site.set("/a", "a");
        site.set("/b", "b");
        CurlFetch fetch(honouringRobots());
        const auto pages = crawlAll(fetch, listOf(site, {"/a", "/b", "/a?again"}));
        EXPECT_EQ(outcomesOf(pages), (std::vector{Outcome::Page, Outcome::Skipped, Outcome::Page}));
        EXPECT_EQ(site.count("/robots.txt"), 1U);
        EXPECT_EQ(site.count("/b"), 0U);
    }
}

// A robots.txt that never finishes, or is larger than a page may be, cannot be read: the stall rule
// or the cap ends its download, the crawl goes on, and the site's pages are skipped naming why.
TEST(Robots, ARobotsTxtThatStallsOrIsTooLargeIsUnreadable) {
    const struct {
        std::string name;
        std::function<void(httplib::Response&)> serve;
        std::string reason;
    } cases[] = {
        {"stalls", [](httplib::Response& response) { test::serveStalled(response, "User-agent: *\n"); },
         "robots.txt 无法读取(下载停滞:300 毫秒内收到的数据不足 100 字节)"},
        {"too large",
         [](httplib::Response& response) {
             response.set_content("User-agent: *\nAllow: /\n# " + std::string(2000, 'x') + "\n", "text/plain");
         },
         "robots.txt 无法读取(页面超过 1 KiB 上限)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingSite site([&c](httplib::Server& s) {
            s.Get("/robots.txt", [&c](const auto&, auto& response) { c.serve(response); });
        });
        site.set("/a", "a");
        FetchOptions options = honouringRobots();
        options.stallTime = 300ms;
        options.maxPageBytes = 1024;
        CurlFetch fetch(options);
        const auto pages = crawlAll(fetch, listOf(site, {"/a", "/a?2"}));
        EXPECT_EQ(outcomesOf(pages), (std::vector{Outcome::Skipped, Outcome::Skipped}));
        EXPECT_EQ(describeFailure(pages[0].failure), c.reason);
        EXPECT_EQ(site.paths(), std::vector<std::string>{"/robots.txt"});
    }
}

// Each origin of a crawl has a robots.txt of its own, read once and applied to its pages alone:
// two servers, and one server under two host names.
TEST(Robots, EachOriginOfACrawlIsJudgedByItsOwnRobotsTxt) {
    LoggingSite first;
    first.set("/robots.txt", "User-agent: *\nDisallow: /a\n");
    LoggingSite second;
    second.set("/robots.txt", "User-agent: *\nDisallow: /b\n");
    for (LoggingSite* site : {&first, &second}) {
        site->set("/a", "a");
        site->set("/b", "b");
    }
    TextList list;
    for (const std::string& address : {first.url("/a"), second.url("/a"), first.url("/b"), second.url("/b"),
                                       first.localhostUrl("/b"), first.localhostUrl("/a")}) {
        list.append(address);
    }
    CurlFetch fetch(honouringRobots());
    EXPECT_EQ(outcomesOf(crawlAll(fetch, list)), (std::vector{Outcome::Skipped, Outcome::Page, Outcome::Page,
                                                              Outcome::Skipped, Outcome::Page, Outcome::Skipped}));
    EXPECT_EQ(first.count("/robots.txt"), 2U); // 127.0.0.1 and localhost
    EXPECT_EQ(second.count("/robots.txt"), 1U);
    EXPECT_EQ(first.count("/a") + second.count("/b"), 0U);
}

TEST(Robots, WithoutTheOptionRobotsTxtIsNotAsked) {
    LoggingSite site(robotsAndPages(200, "User-agent: *\nDisallow: /\n"));
    CurlFetch fetch;
    EXPECT_EQ(outcomesOf(crawlAll(fetch, listOf(site, {"/a"}))), std::vector{Outcome::Page});
    EXPECT_EQ(site.paths(), std::vector<std::string>{"/a"});
}

// Lower bounds only. A request leaves on its turn, but the server may see it later, when its thread
// gets the processor: a gap then grows by that delay and the next one shrinks by as much, so each
// gap may fall short of the pace by the most a request is seen late, and the time from the first
// request to the last by that once. The first request of a site also waits for its connection, which
// a slow machine draws out: the gaps are measured from the second request on.
Clock::duration spanFrom(const LoggingSite& site, std::size_t first) {
    const std::vector<test::LoggedRequest> requests = site.requests();
    return requests.size() <= first ? Clock::duration() : requests.back().at - requests[first].at;
}

TEST(Pace, RequestsToOneHostKeepTheIntervalAndTheCrawlDelay) {
    {
        LoggingSite site(robotsAndPages(404, ""));
        FetchOptions options;
        options.hostInterval = 100ms;
        CurlFetch fetch(options);
        fetch.fetch(site.url("/start"), kNoCancel);
        crawlAll(fetch, listOf(site, {"/1", "/2", "/3", "/4"}));
        EXPECT_EQ(site.paths().size(), 5U);
        EXPECT_GE(site.shortestGap(1), 100ms - test::kSeenLate);
        EXPECT_GE(spanFrom(site, 1), 3 * 100ms - test::kSeenLate);
    }
    {
        LoggingSite site(robotsAndPages(200, "User-agent: *\nCrawl-delay: 0.2\n"));
        CurlFetch fetch(honouringRobots());
        crawlAll(fetch, listOf(site, {"/1", "/2", "/3"}));
        EXPECT_EQ(site.paths(), (std::vector<std::string>{"/robots.txt", "/1", "/2", "/3"}));
        EXPECT_GE(site.shortestGap(1), 200ms - test::kSeenLate);
        EXPECT_GE(spanFrom(site, 1), 2 * 200ms - test::kSeenLate);
    }
}

TEST(Pace, ThePacerKeepsTheLongerOfItsIntervalAndTheHostsDelay) {
    HostPacer pacer(100ms);
    const auto start = Clock::now();
    EXPECT_TRUE(pacer.ready("http://a:80", start));
    pacer.started("http://a:80", start);
    EXPECT_EQ(pacer.readyAt("http://a:80"), start + 100ms);
    EXPECT_TRUE(pacer.ready("http://b:80", start)); // another host has its own pace
    pacer.setHostDelay("http://a:80", 2s);
    EXPECT_EQ(pacer.readyAt("http://a:80"), start + 2s);
    pacer.setHostDelay("http://a:80", 10ms);
    EXPECT_EQ(pacer.readyAt("http://a:80"), start + 100ms);
}

TEST(Identity, TheUserAgentAndHeadersGoWithEveryRequest) {
    LoggingSite site(robotsAndPages(200, "User-agent: *\nAllow: /\n"));
    FetchOptions options = honouringRobots();
    options.userAgent = "ExampleBot/2.0 (+http://example.com/bot)";
    options.headers = {"X-Team: mail", "Accept-Language: zh-CN"};
    CurlFetch fetch(options);
    fetch.fetch(site.url("/start"), kNoCancel);
    crawlAll(fetch, listOf(site, {"/a"}));
    const std::vector<test::LoggedRequest> requests = site.requests();
    ASSERT_EQ(requests.size(), 3U);
    for (const auto& request : requests) {
        SCOPED_TRACE(request.path);
        const auto header = [&](const std::string& name) {
            const auto found = request.headers.find(name);
            return found == request.headers.end() ? std::string("(none)") : found->second;
        };
        EXPECT_EQ(header("User-Agent"), options.userAgent);
        EXPECT_EQ(header("X-Team"), "mail");
        EXPECT_EQ(header("Accept-Language"), "zh-CN");
    }
}

TEST(Identity, TheDefaultUserAgentNamesTheToolAndItsVersion) {
    LoggingSite site(robotsAndPages(404, ""));
    CurlFetch fetch;
    fetch.fetch(site.url("/"), kNoCancel);
    EXPECT_EQ(site.requests().at(0).headers.find("User-Agent")->second, "lumeno-mailscan/" LUMENO_VERSION);
}

TEST(PageTimeout, APageThatTakesTooLongFailsWithinItsTime) {
    const TestServer slow([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& response) { test::serveStalled(response, "<html>"); });
    });
    FetchOptions options;
    options.pageTimeout = 300ms;
    CurlFetch fetch(options);
    const auto start = Clock::now();
    const FetchFailure failure = test::fetchFailure(fetch, slow.url("/"));
    EXPECT_EQ(failure.kind, FailureKind::TimedOut);
    EXPECT_EQ(failure.time, options.pageTimeout);
    EXPECT_LT(Clock::now() - start, 10s); // the stall rule alone would wait 30 s
}

} // namespace
} // namespace lumeno

// What a crawl owes the sites it visits: robots.txt read once per host and obeyed, the pace of each
// host kept, and the identity and headers the user chose sent with every request.

#include "crawl_probes.h"
#include "curl_fetch.h"
#include "failure_texts.h"
#include "host_pacer.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
using test::TestServer;
using testing::HasSubstr;

// Every request a site received, in order, with the moment it came and its headers.
struct RequestLog {
    struct Request {
        std::string path;
        Clock::time_point at;
        httplib::Headers headers;
    };
    std::mutex mutex;
    std::vector<Request> requests;

    void record(const httplib::Request& request) {
        const std::lock_guard lock(mutex);
        requests.push_back({request.path, Clock::now(), request.headers});
    }
    std::vector<std::string> paths() {
        const std::lock_guard lock(mutex);
        std::vector<std::string> result;
        for (const auto& request : requests) {
            result.push_back(request.path);
        }
        return result;
    }
    // From the first request to the last.
    // The time from the request after the first `skip` to the last.
    Clock::duration span(std::size_t skip = 0) {
        const std::lock_guard lock(mutex);
        return requests.size() <= skip ? Clock::duration() : requests.back().at - requests[skip].at;
    }
    // The shortest time between two requests after the first `skip`.
    Clock::duration shortestGap(std::size_t skip = 0) {
        const std::lock_guard lock(mutex);
        Clock::duration shortest = Clock::duration::max();
        for (std::size_t i = skip + 1; i < requests.size(); ++i) {
            shortest = std::min(shortest, requests[i].at - requests[i - 1].at);
        }
        return shortest;
    }
};

// A site whose robots.txt answers with `status` and `robots`, and whose every other path is a page.
class LoggedSite {
public:
    LoggedSite(int robotsStatus, std::string robots)
        : server_([this, robotsStatus, robots = std::move(robots)](httplib::Server& s) {
            s.Get("/robots.txt", [this, robotsStatus, robots](const auto& request, auto& response) {
                log.record(request);
                response.status = robotsStatus;
                response.set_content(robots, "text/plain");
            });
            s.Get(R"(/.*)", [this](const auto& request, auto& response) {
                log.record(request);
                response.set_content("page " + request.path, "text/html");
            });
        }) {}

    std::string url(std::string_view path) const { return server_.url(path); }
    RequestLog log;

private:
    TestServer server_;
};

TextList listOf(const LoggedSite& site, const std::vector<std::string>& paths) {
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
    LoggedSite site(200, "User-agent: *\nDisallow: /private/\nAllow: /private/open\n\n"
                         "User-agent: othercrawler\nDisallow: /\n");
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
    EXPECT_THAT(site.log.paths(), testing::UnorderedElementsAre("/robots.txt", "/a", "/b", "/private/open", "/c"));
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
        LoggedSite site(c.status, "User-agent: *\nAllow: /\n");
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

TEST(Robots, WithoutTheOptionRobotsTxtIsNotAsked) {
    LoggedSite site(200, "User-agent: *\nDisallow: /\n");
    CurlFetch fetch;
    EXPECT_EQ(outcomesOf(crawlAll(fetch, listOf(site, {"/a"}))), std::vector{Outcome::Page});
    EXPECT_EQ(site.log.paths(), std::vector<std::string>{"/a"});
}

// Lower bounds only, with room for the server's own jitter in seeing each request: a busy machine
// makes the gaps longer, never shorter, once the connection stands. The first request of a site
// also waits for its connection, which a slow machine (a sanitizer's) draws out, so that the server
// sees it late and its gap to the next short: the gaps are measured from the second request on.
TEST(Pace, RequestsToOneHostKeepTheIntervalAndTheCrawlDelay) {
    {
        LoggedSite site(404, "");
        FetchOptions options;
        options.hostInterval = 100ms;
        CurlFetch fetch(options);
        fetch.fetch(site.url("/start"), kNoCancel);
        crawlAll(fetch, listOf(site, {"/1", "/2", "/3", "/4"}));
        EXPECT_EQ(site.log.paths().size(), 5U);
        EXPECT_GE(site.log.shortestGap(1), 75ms);
        EXPECT_GE(site.log.span(1), 280ms);
    }
    {
        LoggedSite site(200, "User-agent: *\nCrawl-delay: 0.2\n");
        CurlFetch fetch(honouringRobots());
        crawlAll(fetch, listOf(site, {"/1", "/2", "/3"}));
        EXPECT_EQ(site.log.paths(), (std::vector<std::string>{"/robots.txt", "/1", "/2", "/3"}));
        EXPECT_GE(site.log.shortestGap(1), 150ms);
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
    LoggedSite site(200, "User-agent: *\nAllow: /\n");
    FetchOptions options = honouringRobots();
    options.userAgent = "ExampleBot/2.0 (+http://example.com/bot)";
    options.headers = {"X-Team: mail", "Accept-Language: zh-CN"};
    CurlFetch fetch(options);
    fetch.fetch(site.url("/start"), kNoCancel);
    crawlAll(fetch, listOf(site, {"/a"}));
    const std::lock_guard lock(site.log.mutex);
    ASSERT_EQ(site.log.requests.size(), 3U);
    for (const auto& request : site.log.requests) {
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
    LoggedSite site(404, "");
    CurlFetch fetch;
    fetch.fetch(site.url("/"), kNoCancel);
    const std::lock_guard lock(site.log.mutex);
    EXPECT_EQ(site.log.requests.at(0).headers.find("User-Agent")->second, "lumeno-mailscan/" LUMENO_VERSION);
}

TEST(PageTimeout, APageThatTakesTooLongFailsWithinItsTime) {
    const TestServer slow([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& response) { test::serveStalled(response, "<html>"); });
    });
    FetchOptions options;
    options.pageTimeout = 300ms;
    CurlFetch fetch(options);
    const auto start = Clock::now();
    try {
        fetch.fetch(slow.url("/"), kNoCancel);
        ADD_FAILURE() << "a page that never ends was accepted";
    } catch (const FetchError& failure) {
        EXPECT_EQ(failure.failure().kind, FailureKind::TimedOut);
        EXPECT_EQ(failure.failure().time, options.pageTimeout);
    }
    EXPECT_LT(Clock::now() - start, 10s); // the stall rule alone would wait 30 s
}

} // namespace
} // namespace lumeno

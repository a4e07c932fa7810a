// The command line's crawl beyond one level and its manners, run as a script runs it: --depth and
// the host rule, robots.txt over a whole crawl, --max-pages, the identity sent, a proxy, and
// --no-private. "localhost" and "127.0.0.1" name one local server as two hosts.

#include "child_process.h"
#include "forward_proxy.h"
#include "listed_pages.h"
#include "logging_site.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// A start page with an address of its own, a link to another host, back to itself and in a comment,
// and two more levels below it; a page of the first level has links in a script, a style sheet and
// a script's string with its quotes escaped, which a browser never follows.
void serveLevels(LoggingSite& site) {
    const std::string foreign = site.localhostUrl("");
    site.set("/", "home@one.example <a href=a.html> <a href=" + foreign +
                      "/foreign.html> <a href=b.html> <a href=/> <!-- <a href=hidden.html> -->");
    site.set("/hidden.html", "hidden@one.example");
    site.set("/a.html",
             "<a href=a2.html> <a href=b.html> <a href=" + foreign +
                 "/foreign2.html> <a href=/> a@one.example <SCRIPT>document.write('<a href=\"script.html\">'); "
                 "u.href=\"static/${f}\";</script> <style>/* href=style.html */</style> <div "
                 "data-json='{\"x\": \"<a href=\\\"escaped.html\\\">\"}'>");
    site.set("/foreign.html", "<a href=deep-from-foreign.html> f@foreign.example");
    site.set("/b.html", "<a href=a2.html> b@one.example");
    site.set("/a2.html", "<a href=a3.html> a2@one.example");
    site.set("/a3.html", "a3@one.example");
}

TEST(CliDepth, LevelsFollowTheStartHostAloneAndEachPageIsDownloadedOnce) {
    const struct {
        std::string depth;
        std::vector<std::string> pages; // as listed: level by level, in the order found
        std::string addresses;
    } cases[] = {
        // The start page's own addresses at every depth; one level down its links are read as the
        // window reads them, comments included, and deeper as a browser reads them.
        {"0", {}, "home@one.example\n"},
        {"1",
         {"/a.html", "@/foreign.html", "/b.html", "/hidden.html"},
         "home@one.example\na@one.example\nf@foreign.example\nb@one.example\nhidden@one.example\n"},
        {"2",
         {"/a.html", "@/foreign.html", "/b.html", "/a2.html"},
         "home@one.example\na@one.example\nf@foreign.example\nb@one.example\na2@one.example\n"},
        {"3",
         {"/a.html", "@/foreign.html", "/b.html", "/a2.html", "/a3.html"},
         "home@one.example\na@one.example\nf@foreign.example\nb@one.example\na2@one.example\na3@one."
         "example\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("depth " + c.depth);
        LoggingSite site;
        serveLevels(site);
        const ChildOutcome json = runCli({"--depth", c.depth, "--format", "json", "--ignore-robots", site.url("/")});
        std::vector<std::string> expected;
        for (const std::string& page : c.pages) {
            expected.push_back(page.starts_with('@') ? site.localhostUrl(page.substr(1)) : site.url(page));
        }
        EXPECT_EQ(listedPages(json.out), expected);
        EXPECT_EQ(json.exitStatus, 0);
        EXPECT_EQ(json.err, "");
        // Nothing is downloaded twice, the start page included.
        for (const std::string& path : site.paths()) {
            EXPECT_EQ(site.count(path), 1U) << path;
        }
        // Nothing but the start page, the listed pages and from two levels on the site's sitemap
        // (missing here) is requested: no link of a script.
        const std::size_t sitemaps = c.depth >= "2" ? 1 : 0;
        EXPECT_EQ(site.count("/sitemap.xml"), sitemaps);
        EXPECT_EQ(site.paths().size(), c.pages.size() + 1 + sitemaps);
        EXPECT_EQ(site.count("/deep-from-foreign.html") + site.count("/foreign2.html"), 0U);
        EXPECT_EQ(site.count("/robots.txt"), 0U);
        LoggingSite again;
        serveLevels(again);
        EXPECT_EQ(runCli({"--depth", c.depth, "--ignore-robots", again.url("/")}).out, c.addresses);
    }
}

TEST(CliDepth, TheStartHostIsTheOneTheStartPageWasServedFrom) {
    LoggingSite site;
    // Typed as 127.0.0.1, served from localhost: localhost's links are followed, 127.0.0.1's are not.
    site.set("/", "=> " + site.localhostUrl("/home.html"));
    site.set("/home.html", "<a href=near.html> <a href=" + site.url("/far.html") + ">");
    site.set("/near.html", "<a href=nearer.html> near@site.example");
    site.set("/far.html", "<a href=" + site.url("/farther.html") + "> far@site.example");
    site.set("/nearer.html", "nearer@site.example");
    const ChildOutcome run = runCli({"--depth", "2", "--ignore-robots", site.url("/")});
    EXPECT_EQ(run.out, "near@site.example\nfar@site.example\nnearer@site.example\n");
    EXPECT_EQ(site.count("/farther.html"), 0U);
}

TEST(CliDepth, MaxPagesCapsTheDownloadsAfterTheStartPage) {
    LoggingSite site;
    serveLevels(site);
    const ChildOutcome run = runCli({"--depth", "3", "--max-pages", "3", "--ignore-robots", site.url("/")});
    EXPECT_EQ(run.out, "home@one.example\na@one.example\nf@foreign.example\nb@one.example\n");
    // Pages download several at a time, so they may arrive in any order.
    EXPECT_THAT(site.paths(), testing::UnorderedElementsAre("/", "/a.html", "/foreign.html", "/b.html"));
}

// From two levels on, a crawl the user did not cap stops listing, and so downloading, at 1,000 pages
// after the start page.
TEST(CliDepth, TwoLevelsDownloadAThousandPagesAtMostUnlessToldOtherwise) {
    LoggingSite site;
    std::string links;
    for (int page = 0; page < 1010; ++page) {
        const std::string path = "/p" + std::to_string(page);
        links += "<a href=" + path + ">";
        site.set(path, "<p>nothing to find</p>");
    }
    site.set("/", links);
    const ChildOutcome run = runCli({"--depth", "2", "--ignore-robots", site.url("/")});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(site.paths().size(), 1U + 1000U);
    EXPECT_EQ(site.count("/p999"), 1U);
    EXPECT_EQ(site.count("/p1000"), 0U);
}

TEST(CliRobots, AWholeCrawlNeverRequestsADisallowedPageAndNamesEachOneSkipped) {
    LoggingSite site;
    site.set("/robots.txt", "User-agent: *\nDisallow: /private/\nDisallow: /*.pdf$\n\n"
                            "User-agent: lumeno-mailscan\nDisallow: /private/\nDisallow: /staff\n");
    site.set("/", "<a href=team.html> <a href=private/list.html> <a href=staff.html>");
    site.set("/team.html", "<a href=private/deeper.html> <a href=news.html> team@site.example");
    site.set("/news.html", "<a href=/private/news.html> news@site.example");
    site.set("/private/list.html", "secret@site.example");
    site.set("/private/deeper.html", "secret@site.example");
    site.set("/staff.html", "staff@site.example");

    const ChildOutcome run = runCli({"--depth", "3", "--format", "json", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0);
    for (const std::string& path : site.paths()) {
        EXPECT_FALSE(path.starts_with("/private/") || path.starts_with("/staff")) << path;
    }
    EXPECT_EQ(site.count("/robots.txt"), 1U);
    EXPECT_EQ(site.count("/news.html"), 1U);
    EXPECT_THAT(run.out, HasSubstr("team@site.example"));
    EXPECT_THAT(run.out, Not(HasSubstr("secret@")));
    const std::string skipped = "  \"skipped\": [\n"
                                "    {\"page\": \"" +
                                site.url("/private/list.html") +
                                "\", \"kind\": \"robots\", \"message\": \"disallowed by robots.txt\"},\n"
                                "    {\"page\": \"" +
                                site.url("/staff.html") +
                                "\", \"kind\": \"robots\", \"message\": \"disallowed by robots.txt\"},\n"
                                "    {\"page\": \"" +
                                site.url("/private/deeper.html") +
                                "\", \"kind\": \"robots\", \"message\": \"disallowed by robots.txt\"},\n"
                                "    {\"page\": \"" +
                                site.url("/private/news.html") +
                                "\", \"kind\": \"robots\", \"message\": \"disallowed by robots.txt\"}\n  ],\n";
    EXPECT_THAT(run.out, HasSubstr(skipped));
    EXPECT_THAT(run.err,
                HasSubstr("lumeno-mailscan-cli: " + site.url("/staff.html") + ": skipped: disallowed by robots.txt\n"));

    // --ignore-robots asks for them all; one level down, robots.txt is not consulted at all.
    LoggingSite ignoring;
    ignoring.set("/robots.txt", "User-agent: *\nDisallow: /\n");
    ignoring.set("/", "<a href=a.html> <a href=private/b.html>");
    ignoring.set("/a.html", "<a href=private/c.html>");
    runCli({"--depth", "2", "--ignore-robots", ignoring.url("/")});
    EXPECT_THAT(ignoring.paths(),
                testing::UnorderedElementsAre("/", "/sitemap.xml", "/a.html", "/private/b.html", "/private/c.html"));
    LoggingSite oneLevel;
    oneLevel.set("/robots.txt", "User-agent: *\nDisallow: /\n");
    oneLevel.set("/", "<a href=a.html>");
    runCli({oneLevel.url("/")});
    EXPECT_EQ(oneLevel.paths(), (std::vector<std::string>{"/", "/a.html"}));
}

TEST(CliIdentity, TheUserAgentAndHeadersGoWithEveryRequestRobotsTxtIncluded) {
    LoggingSite site;
    site.set("/robots.txt", "User-agent: *\nAllow: /\n");
    site.set("/", "<a href=a.html>");
    site.set("/a.html", "<a href=b.html>");
    const ChildOutcome run = runCli({"--depth", "2", "-A", "ExampleBot/2.0", "-H", "X-Team: mail", "--header",
                                     "Accept-Language: zh-CN", "--rate", "50", "--timeout", "30", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(site.paths().size(), 5U); // the start page, robots.txt, sitemap.xml, a.html, b.html
    for (const LoggedRequest& request : site.requests()) {
        EXPECT_EQ(request.headers.find("User-Agent")->second, "ExampleBot/2.0");
        EXPECT_EQ(request.headers.find("X-Team")->second, "mail");
        EXPECT_EQ(request.headers.find("Accept-Language")->second, "zh-CN");
    }
}

TEST(CliProxy, TheProxyOfTheEnvironmentCarriesTheRequests) {
    LoggingSite site;
    site.set("/", "<a href=a.html>");
    site.set("/a.html", "proxied@site.example");
    ForwardProxy proxy;
    const ChildOutcome run =
        runCliWith({"http_proxy=http://127.0.0.1:" + std::to_string(proxy.port())}, {site.url("/")});
    EXPECT_EQ(run.out, "proxied@site.example\n");
    EXPECT_EQ(proxy.requestLines(), (std::vector<std::string>{"GET " + site.url("/") + " HTTP/1.1",
                                                              "GET " + site.url("/a.html") + " HTTP/1.1"}));
}

TEST(CliNoPrivate, ALocalStartPageIsRefusedBeforeAnyRequestNamingTheAddress) {
    LoggingSite site;
    site.set("/", "local@site.example");
    for (const std::string& address : {site.url("/"), site.localhostUrl("/")}) {
        SCOPED_TRACE(address);
        const ChildOutcome run = runCli({"--no-private", "--depth", "2", address});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(": refused to connect to the non-public address "));
        EXPECT_THAT(run.err, testing::AnyOf(HasSubstr("127.0.0.1\n"), HasSubstr("::1\n")));
    }
    EXPECT_EQ(site.paths(), std::vector<std::string>{});
}

} // namespace
} // namespace lumeno::test

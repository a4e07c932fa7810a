// Sitemaps as a page source of a crawl two or more levels deep, run as a script runs it: robots.txt's
// Sitemap lines, else /sitemap.xml; an index and its gzipped, plain-text and nested files; the host,
// robots.txt and page-cap rules their pages keep to; what is said when one cannot be read.

#include "child_process.h"
#include "gzipped.h"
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
using testing::UnorderedElementsAre;

std::string urlset(const std::vector<std::string>& pages) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& page : pages) {
        xml += "  <url><loc>" + page + "</loc></url>\n";
    }
    return xml + "</urlset>\n";
}

std::string sitemapIndex(const std::vector<std::string>& files) {
    std::string xml = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
    for (const std::string& file : files) {
        xml += "<sitemap><loc>" + file + "</loc></sitemap>";
    }
    return xml + "</sitemapindex>";
}

// robots.txt names an index; the index names a gzipped sitemap (whatever its name), a plain list,
// an index (read, not followed: indexes do not nest), a sitemap of another host (not read) and one
// that redirects to another host (not read past the redirect). The
// sitemaps name a page no link reaches, one the start page links to, a disallowed one, the start
// page, and a page of another host.
void serveSitemapSite(LoggingSite& site) {
    const std::string other = site.localhostUrl("");
    site.set("/robots.txt", "User-agent: *\nDisallow: /private/\n\nSitemap: " + site.url("/index.xml") + "\n");
    site.set("/", "<a href=linked.html> home@site.example");
    site.set("/linked.html", "linked@site.example");
    site.set("/index.xml", sitemapIndex({site.url("/pages.gz"), site.url("/list.txt"), site.url("/nested.xml"),
                                         other + "/elsewhere.xml", site.url("/moved.xml")}));
    site.set("/moved.xml", "=> " + other + "/moved-here.xml");
    site.set("/moved-here.xml", urlset({site.url("/via-redirect.html")}));
    site.set("/pages.gz", gzipped(urlset({site.url("/linked.html"), site.url("/unlinked.html"),
                                          site.url("/private/secret.html"), site.url("/"), other + "/far.html"})));
    site.set("/list.txt", site.url("/in-text.html") + "\r\n");
    site.set("/nested.xml", sitemapIndex({site.url("/never.xml")}));
    site.set("/never.xml", urlset({site.url("/never.html")}));
    site.set("/unlinked.html", "<a href=below.html> unlinked@site.example");
    site.set("/in-text.html", "text@site.example");
    site.set("/below.html", "below@site.example");
    site.set("/private/secret.html", "secret@site.example");
}

TEST(CliSitemaps, TheirPagesJoinTheFirstLevelUnderTheRulesOfLinks) {
    LoggingSite site;
    serveSitemapSite(site);
    const ChildOutcome run = runCli({"--depth", "2", "--format", "json", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0);
    // The start page's links, then the sitemaps' pages, then the second level: the links of both.
    EXPECT_EQ(listedPages(run.out), (std::vector<std::string>{site.url("/linked.html"), site.url("/unlinked.html"),
                                                              site.url("/private/secret.html"),
                                                              site.url("/in-text.html"), site.url("/below.html")}));
    for (const char* address : {"home@", "linked@", "unlinked@", "text@", "below@"}) {
        EXPECT_THAT(run.out, HasSubstr(address));
    }
    EXPECT_THAT(run.out, Not(HasSubstr("secret@")));
    EXPECT_EQ(run.err,
              "lumeno-mailscan-cli: " + site.url("/private/secret.html") + ": skipped: disallowed by robots.txt\n");
    EXPECT_THAT(site.paths(), UnorderedElementsAre("/", "/robots.txt", "/index.xml", "/pages.gz", "/list.txt",
                                                   "/nested.xml", "/moved.xml", "/moved-here.xml", "/linked.html",
                                                   "/unlinked.html", "/in-text.html", "/below.html"));

    // One level deep, the window's sub-page mode: no sitemap, no robots.txt.
    LoggingSite oneLevel;
    serveSitemapSite(oneLevel);
    runCli({oneLevel.url("/")});
    EXPECT_THAT(oneLevel.paths(), UnorderedElementsAre("/", "/linked.html"));
}

TEST(CliSitemaps, APageLinkedAndListedIsOnePageOfTheCap) {
    LoggingSite site;
    site.set("/", "<a href=a.html>");
    site.set("/sitemap.xml", urlset({site.url("/a.html"), site.url("/b.html"), site.url("/c.html")}));
    site.set("/a.html", "a@site.example");
    site.set("/b.html", "b@site.example");
    site.set("/c.html", "c@site.example");
    const ChildOutcome run = runCli({"--depth", "2", "--max-pages", "2", site.url("/")});
    EXPECT_EQ(run.out, "a@site.example\nb@site.example\n");
    EXPECT_THAT(site.paths(), UnorderedElementsAre("/", "/robots.txt", "/sitemap.xml", "/a.html", "/b.html"));

    // A list the start page's links fill reads no sitemap.
    LoggingSite full;
    full.set("/", "<a href=a.html> <a href=b.html>");
    full.set("/sitemap.xml", urlset({full.url("/c.html")}));
    runCli({"--depth", "2", "--max-pages", "2", full.url("/")});
    EXPECT_EQ(full.count("/sitemap.xml"), 0U);
}

// A /sitemap.xml tried without being named: most sites have none, and nothing is said of it.
TEST(CliSitemaps, AGuessedSitemapThatIsNoneSaysNothing) {
    const struct {
        const char* name;
        const char* body; // none: 404
    } cases[] = {{"missing", nullptr},
                 {"an HTML page", "<!DOCTYPE html><html><body><a href=x.html>x</a></body></html>"},
                 {"plain text", "nothing here"},
                 {"broken gzip", "\x1f\x8b\x08\x00garbage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingSite site;
        site.set("/", "<a href=a.html>");
        site.set("/a.html", "a@site.example");
        if (c.body != nullptr) {
            site.set("/sitemap.xml", c.body);
        }
        const ChildOutcome run = runCli({"--depth", "2", "--format", "json", site.url("/")});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_THAT(run.out, HasSubstr("\"failures\": []"));
        EXPECT_EQ(listedPages(run.out), std::vector<std::string>{site.url("/a.html")});
        EXPECT_EQ(site.count("/sitemap.xml"), 1U);
    }
}

// One robots.txt names is reported when it cannot be had or read, or is cut at a cap; the pages it
// named before the fault are crawled.
TEST(CliSitemaps, ANamedSitemapThatFailsOrIsCutIsReported) {
    LoggingSite site;
    const std::string other = site.localhostUrl("");
    std::string tooMany;
    for (int page = 0; page <= 50'000; ++page) {
        tooMany += other + "/p" + std::to_string(page) + "\n"; // another host's: listed never, counted still
    }
    site.set("/robots.txt", "Sitemap: /missing.xml\nSitemap: /broken.xml\nSitemap: /many.txt\nSitemap: /deep.xml\n");
    site.set("/", "home@site.example");
    const std::string before = urlset({site.url("/before.html")});
    site.set("/broken.xml", before.substr(0, before.find("</url>") + 6) + "<oops");
    site.set("/many.txt", tooMany);
    // Inflates past the 50 MiB of a file after its first page.
    const std::string first = urlset({site.url("/first.html")});
    site.set("/deep.xml", gzipped(first.substr(0, first.find("</url>") + 6) +
                                  std::string((std::size_t{50} << 20U) + 1, ' ') + "</urlset>"));
    site.set("/before.html", "before@site.example");
    site.set("/first.html", "first@site.example");
    const ChildOutcome run = runCli({"--depth", "2", "--format", "json", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.out, HasSubstr("before@site.example"));
    EXPECT_THAT(run.out, HasSubstr("first@site.example"));
    EXPECT_THAT(run.out, HasSubstr("{\"page\": \"" + site.url("/missing.xml") +
                                   "\", \"kind\": \"http-status\", \"status\": 404"));
    EXPECT_THAT(run.out, HasSubstr("{\"page\": \"" + site.url("/broken.xml") +
                                   "\", \"kind\": \"sitemap-unreadable\", \"message\": \"unreadable as a sitemap ("));
    EXPECT_THAT(run.out, HasSubstr("{\"page\": \"" + site.url("/many.txt") +
                                   "\", \"kind\": \"sitemap-cut\", \"message\": \"sitemap read up to its cap of "
                                   "50000 addresses, the rest left\"}"));
    EXPECT_THAT(run.out, HasSubstr("{\"page\": \"" + site.url("/deep.xml") +
                                   "\", \"kind\": \"sitemap-cut\", \"message\": \"sitemap read up to its cap of 50 "
                                   "MiB, the rest left\"}"));
    EXPECT_THAT(run.err, HasSubstr(site.url("/many.txt") + ": skipped: sitemap read up to its cap of 50000"));
}

// A sitemap server that never finishes holds the crawl for a page's time limit, no longer.
TEST(CliSitemaps, ASitemapThatNeverEndsHasThePagesTimeLimit) {
    LoggingSite site([](httplib::Server& s) { s.Get("/drip.xml", [](const auto&, auto& res) { dripForever(res); }); });
    site.set("/robots.txt", "Sitemap: /drip.xml\n");
    site.set("/", "<a href=a.html>");
    site.set("/a.html", "a@site.example");
    const ChildOutcome run = runCli({"--depth", "2", "--timeout", "1", site.url("/")});
    EXPECT_EQ(run.out, "a@site.example\n");
    EXPECT_EQ(run.err, "lumeno-mailscan-cli: " + site.url("/drip.xml") + ": not whole within its time limit of 1 s\n");
}

} // namespace
} // namespace lumeno::test

// Crawls beyond one level: the links of crawled pages on the start page's host are followed level
// by level, each page once, within the page cap; the site's sitemaps are read before the crawl.

#include "check_points.h"
#include "scan_harness.h"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

// A small site on "s" with a link out to "other", which links on; "s" links back to its start page.
struct DeepSite : ScanHarness {
    DeepSite() {
        view.address = "http://s/";
        fetch.pages["http://s/"] = "<a href=a> <a href='http://other/x'> <a href=b> <a href=/> start@s.example";
        fetch.pages["http://s/a"] = "<a href=a2> <a href=b> <a href='http://other/y'> <a href='http://s/'> a@s.example";
        fetch.pages["http://other/x"] = "<a href=z> <a href='http://s/from-other'> x@other.example";
        fetch.pages["http://s/b"] = "<a href=b2> <a href=a2> b@s.example";
        fetch.pages["http://s/a2"] = "<a href=a3> a2@s.example";
        fetch.pages["http://s/b2"] = "b2@s.example";
        fetch.pages["http://s/a3"] = "<a href=a4> a3@s.example";
    }

    void crawl(int depth, std::size_t maxPages = std::numeric_limits<std::size_t>::max()) {
        view.limits = {depth, maxPages};
        EngineSteps::press(engine, view.request());
    }
};

// The requests of a crawl: the start page, from two levels on its site's /sitemap.xml (missing
// here) while the list has room, then `pages`.
Lines requestsOf(int depth, bool listFull, const Lines& pages) {
    Lines requests{"http://s/"};
    if (depth >= 2 && !listFull) {
        requests.emplace_back("http://s/sitemap.xml");
    }
    requests.insert(requests.end(), pages.begin(), pages.end());
    return requests;
}

TEST(DeepCrawl, EachLevelInTheOrderFoundAndOnlyTheStartHostFollowed) {
    const struct {
        int depth;
        Lines requests;
    } cases[] = {
        // One level is the sub-page mode as it always was: the start page's link to itself included.
        {1, {"http://s/a", "http://other/x", "http://s/b", "http://s/"}},
        // Deeper, the start page is not downloaded again, the page of another host is listed but not
        // followed, and links to other hosts are not listed at all.
        {2, {"http://s/a", "http://other/x", "http://s/b", "http://s/a2", "http://s/b2"}},
        {3, {"http://s/a", "http://other/x", "http://s/b", "http://s/a2", "http://s/b2", "http://s/a3"}},
        {4, {"http://s/a", "http://other/x", "http://s/b", "http://s/a2", "http://s/b2", "http://s/a3", "http://s/a4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        DeepSite site;
        site.crawl(c.depth);
        EXPECT_EQ(site.fetch.requests, requestsOf(c.depth, false, c.requests));
        // The page list is what was downloaded after the start page, in that order.
        EXPECT_EQ(site.view.pages.items(), c.requests);
        EXPECT_TRUE(site.idle());
    }
}

TEST(DeepCrawl, AddressesOfEveryLevelAreFoundWithTheirPages) {
    DeepSite site;
    site.crawl(3);
    // As in sub-page mode, the start page gives its links, not its addresses.
    EXPECT_EQ(site.view.mails.items(),
              (Lines{"a@s.example", "x@other.example", "b@s.example", "a2@s.example", "b2@s.example", "a3@s.example"}));
    EXPECT_EQ(site.view.mailPages.at(3), "http://s/a2");
    // The missing a4 of level 4 was never asked for; the crawl ended as usual.
    EXPECT_EQ(site.view.status, "任务结束");
}

TEST(DeepCrawl, TheCapStopsListingAndSoDownloading) {
    const struct {
        int depth;
        std::size_t maxPages;
        Lines requests;
    } cases[] = {
        // The start page's links fill the list: no sitemap is read.
        {3, 0, {}},
        {3, 2, {"http://s/a", "http://other/x"}},
        {3, 4, {"http://s/a", "http://other/x", "http://s/b", "http://s/a2"}},
        {1, 2, {"http://s/a", "http://other/x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " cap " + std::to_string(c.maxPages));
        DeepSite site;
        site.crawl(c.depth, c.maxPages);
        EXPECT_EQ(site.fetch.requests, requestsOf(c.depth, c.maxPages <= 3, c.requests));
        EXPECT_EQ(site.view.pages.items().size(), c.maxPages);
    }
}

TEST(DeepCrawl, AStopWhileADeeperPageIsScannedEndsTheCrawlAndListsNoMore) {
    // a2's link to a3 stands after a check point of the walk, which honours the stop: the links of
    // the page being analysed are not listed after it.
    DeepSite site;
    site.fetch.pages["http://s/a2"] = "a2@s.example" + std::string(kCheckPointEvery, ' ') + "<a href=a3>";
    site.onWrite = [&](const std::string& line) {
        if (line == "mail+\ta2@s.example") {
            EngineSteps::press(site.engine, site.view.request());
        }
    };
    site.crawl(3);
    EXPECT_EQ(site.fetch.requests.back(), "http://s/a2");
    EXPECT_EQ(site.view.pages.items(),
              (Lines{"http://s/a", "http://other/x", "http://s/b", "http://s/a2", "http://s/b2"}));
    EXPECT_EQ(site.writes("caption"), (Lines{"终止任务", "正在终止", "开始扫描", "开始扫描"}));
    EXPECT_EQ(site.view.status, "任务结束");
    EXPECT_TRUE(site.idle());
}

TEST(DeepCrawl, AStopWhileASitemapDownloadsEndsTheTaskBeforeTheCrawl) {
    DeepSite site;
    site.fetch.pages["http://s/sitemap.xml"] = "<urlset><url><loc>http://s/listed</loc></url></urlset>";
    site.fetch.duringDownload = [&](const std::string& url) {
        if (url == "http://s/sitemap.xml") {
            site.engine.requestStop();
        }
    };
    site.crawl(2);
    EXPECT_EQ(site.fetch.requests, (Lines{"http://s/", "http://s/sitemap.xml"}));
    EXPECT_EQ(site.view.pages.items(), (Lines{"http://s/a", "http://other/x", "http://s/b"}));
    EXPECT_TRUE(site.idle());
}

// An index leads to 50 sitemap files at most, itself among them, each read once, so that an index of
// thousands cannot hold a crawl; an index it names is read and followed no further.
TEST(DeepCrawl, ASitemapIndexLeadsToFiftyFilesAtMost) {
    DeepSite site;
    std::string index = "<sitemapindex>";
    Lines files{"http://s/sitemap.xml"};
    Lines sitemapPages;
    for (int file = 0; file < 60; ++file) {
        const std::string name = "http://s/map" + std::to_string(file) + ".xml";
        const std::string page = "http://s/p" + std::to_string(file);
        // Each named twice, read once.
        index += "<sitemap><loc>" + name + "</loc></sitemap><sitemap><loc>" + name + "</loc></sitemap>";
        site.fetch.pages[name] = "<urlset><url><loc>" + page + "</loc></url></urlset>";
        site.fetch.pages[page] = "<p>";
        if (file < 49) {
            files.push_back(name);
        }
        if (file > 0 && file < 49) {
            sitemapPages.push_back(page);
        }
    }
    site.fetch.pages["http://s/sitemap.xml"] = index + "</sitemapindex>";
    site.fetch.pages["http://s/map0.xml"] =
        "<sitemapindex><sitemap><loc>http://s/p0.xml</loc></sitemap></sitemapindex>";
    site.crawl(2);
    EXPECT_EQ(Lines(site.fetch.requests.begin() + 1, site.fetch.requests.begin() + 51), files);
    Lines pages{"http://s/a", "http://other/x", "http://s/b"};
    pages.insert(pages.end(), sitemapPages.begin(), sitemapPages.end());
    pages.insert(pages.end(), {"http://s/a2", "http://s/b2"});
    EXPECT_EQ(site.view.pages.items(), pages);
    const Lines statuses = site.writes("status");
    EXPECT_EQ(
        std::count(statuses.begin(), statuses.end(), "已跳过:未读取站点地图:该起始地址已读取 50 个站点地图,已达上限"),
        1);
    EXPECT_TRUE(site.idle());
}

} // namespace
} // namespace lumeno::test

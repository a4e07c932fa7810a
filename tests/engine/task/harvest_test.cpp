/*
 * Presses the button for a sub-page task on a fake start page and checks which link targets the
 * harvest puts in the page list. HarvestRun does the whole task in its constructor, so most tests
 * only read the view, the recorded writes and the download log afterwards. The table fixes how a
 * target is read from the markup, resolved against the start page or its base, and normalised
 * before duplicates are dropped. The remaining tests cover the counter texts, the handover to the
 * crawl and a stop in the middle of the harvest.
 */
#include "case_names.h"
#include "scan_harness.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using Pages = std::vector<std::string>;

// A sub-page task whose start page is `page`, served at `address`; the crawl finds nothing (every
// listed page is missing), so only the harvest shows in the page list.
struct HarvestRun : ScanHarness {
    // Address and page must be in place before the press, because the task has run to its end when
    // the press returns. The sub-page setting stays as the harness has it; tests of a current-page
    // task switch it off themselves.
    explicit HarvestRun(const std::string& page, const std::string& address = "http://host/dir/") {
        view.address = address;
        // The fake fetch looks pages up by exact string, so the page is stored under the address
        // as typed, even where a row's address carries a fragment.
        fetch.pages[address] = page;
        EngineSteps::press(engine, view.request());
    }
};

struct LinkCase {
    const char* name;
    std::string page;
    // In order of first appearance, each page once. The start page belongs here only if some link
    // names it.
    Pages expected;
    std::string address = "http://host/dir/";
};

std::ostream& operator<<(std::ostream& out, const LinkCase& c) {
    return out << c.name;
}

class LinkRules : public ::testing::TestWithParam<LinkCase> {};

// A link of a query alone replaces the start page's query, and an empty or fragment-only link
// keeps it: on p.php?a=1&b=2, '?q=2' gives p.php?q=2 and '#top' gives p.php?a=1&b=2. Fragments are
// removed before the duplicate check, so p.html#a and p.html#b are one entry. Scheme and host are
// lowered, while the path keeps its case.
TEST_P(LinkRules, ListsExactlyThesePages) {
    const LinkCase& c = GetParam();
    const HarvestRun run(c.page, c.address);
    EXPECT_EQ(run.view.pages.items(), c.expected);
}

// 8187 characters. With ".html" the value is exactly 8192 long and is kept whole; with "x.html" it
// is 8193 long and is skipped, not cut.
const std::string kLongPath(8192 - 5, 'p');

// The first base with an href governs links on both sides of it, so 'a.html' standing before the
// base still resolves under it. A base's href is also listed as a link of its own, and a second
// base is nothing more than that: 'two/' becomes /one/two/ and does not move later links. With
// blanks before the equals sign the base still takes effect but is not listed itself. A base of
// another scheme is ignored, and one that is empty or a fragment alone leaves the start page as
// the base.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkRules,
    ::testing::Values(
        LinkCase{"single quotes", "<a href='page.html'>", {"http://host/dir/page.html"}},
        LinkCase{"double quotes", "<a href=\"page.html\">", {"http://host/dir/page.html"}},
        LinkCase{"root relative", "<a href='/x/y.html'>", {"http://host/x/y.html"}},
        LinkCase{"parent", "<a href='../a.html'>", {"http://host/a.html"}},
        LinkCase{"dot", "<a href='./a.html'>", {"http://host/dir/a.html"}},
        LinkCase{"scheme relative", "<a href='//other/p'>", {"http://other/p"}},
        LinkCase{"query only", "<a href='?q=1'>", {"http://host/dir/?q=1"}},
        LinkCase{"scheme and host lowered, path kept", "<a href='http://Other/A.HTML'>", {"http://other/A.HTML"}},
        LinkCase{"scheme in capitals is absolute", "<a href='HTTP://other/'>", {"http://other/"}},
        LinkCase{"https", "<a href='https://Sec.example/x?Q=1'>", {"https://sec.example/x?Q=1"}},
        LinkCase{"keyword in any case, unquoted", "<A HREF=page.html class=x>", {"http://host/dir/page.html"}},
        LinkCase{"space inside quotes", "<a href='a b.html'>", {"http://host/dir/a%20b.html"}},
        LinkCase{"space ends an unquoted value", "<a href=a b.html>", {"http://host/dir/a"}},
        LinkCase{"line break ends an unquoted value", "<a href=p.html\nclass=x>", {"http://host/dir/p.html"}},
        LinkCase{"line break inside quotes is dropped", "<a href=\"p\n.html\">", {"http://host/dir/p.html"}},
        LinkCase{"closing quote ends the value", "<a href=\"p.html\"title=\"x y\">", {"http://host/dir/p.html"}},
        LinkCase{"space after the equals sign", "<a href= \"p.html\">", {"http://host/dir/p.html"}},
        LinkCase{"backslash", "<a href='x\\y.htm'>", {"http://host/dir/x/y.htm"}},
        LinkCase{"named reference", "<a href=\"page.php?a=1&amp;b=2\">", {"http://host/dir/page.php?a=1&b=2"}},
        LinkCase{"numeric references", "<a href='a&#38;b&#x26;c'>", {"http://host/dir/a&b&c"}},
        LinkCase{
            "legacy reference before = is kept", "<a href='p?a=1&copy=2&lt=3'>", {"http://host/dir/p?a=1&copy=2&lt=3"}},
        LinkCase{"fragment alone is the start page", "<a href='#top'>", {"http://host/dir/"}},
        LinkCase{"fragments removed", "<a href='p.html#a'><a href='p.html#b'>", {"http://host/dir/p.html"}},
        LinkCase{"empty value is the start page", "<a href=''>", {"http://host/dir/"}},
        LinkCase{"fragment alone on a file is the file, not its folder",
                 "<a href='#top'><a href='#'><a href='./'>",
                 {"http://host/dir/p.html", "http://host/dir/"},
                 "http://host/dir/p.html"},
        LinkCase{"empty value on a file is the file",
                 "<a href=''><a href=' '>",
                 {"http://host/dir/p.html"},
                 "http://host/dir/p.html"},
        LinkCase{"fragment and empty value keep the start page's query",
                 "<a href='#top'><a href=''><a href='?q=2'><a href='q.html'>",
                 {"http://host/dir/p.php?a=1&b=2", "http://host/dir/p.php?q=2", "http://host/dir/q.html"},
                 "http://host/dir/p.php?a=1&b=2"},
        LinkCase{"query link on a start address with a fragment",
                 "<a href='?q=2'><a href='#b'>",
                 {"http://host/dir/p.html?q=2", "http://host/dir/p.html"},
                 "http://host/dir/p.html#a"},
        LinkCase{"other schemes skipped",
                 "<a href='mailto:ab@cd.ef'><a href='javascript:go()'><a href='tel:123'><a href='data:text/html,x'>"
                 "<a href='ftp://f/x'><a href='ok.html'>",
                 {"http://host/dir/ok.html"}},
        LinkCase{"any tag", "<link href='style.css'>", {"http://host/dir/style.css"}},
        LinkCase{"text ends after the value", "x href=abc", {"http://host/dir/abc"}},
        LinkCase{"unresolvable skipped", "<a href='http://'><a href='http://[bad'>", {}},
        LinkCase{
            "long value kept whole", "<a href='" + kLongPath + ".html'>", {"http://host/dir/" + kLongPath + ".html"}},
        LinkCase{"too long value skipped", "<a href='" + kLongPath + "x.html'><a href=ok>", {"http://host/dir/ok"}},
        LinkCase{"base before links", "<base href='/b/'><a href='a.html'>", {"http://host/b/", "http://host/b/a.html"}},
        LinkCase{"base after links",
                 "<a href='a.html'><base href='http://Cdn.example:80/x/'><a href='../c'>",
                 {"http://cdn.example/x/a.html", "http://cdn.example/x/", "http://cdn.example/c"}},
        LinkCase{"base is relative to the page",
                 "<base href='sub/'><a href=a>",
                 {"http://host/dir/sub/", "http://host/dir/sub/a"}},
        LinkCase{"only the first base counts",
                 "<base href='/one/'><base href='two/'><a href=a>",
                 {"http://host/one/", "http://host/one/two/", "http://host/one/a"}},
        LinkCase{"base without href skipped, any case and white space",
                 "<base target='_top x' /><BASE\nHREF=\"/b/\"><a href=a>",
                 {"http://host/b/", "http://host/b/a"}},
        LinkCase{"base with spaces around the equals sign", "<base href = '/b/'><a href=a>", {"http://host/b/a"}},
        LinkCase{"base href with references",
                 "<base href='/a&amp;b/'><a href=c>",
                 {"http://host/a&b/", "http://host/a&b/c"}},
        LinkCase{"base href without value is the page", "<base href><a href=a>", {"http://host/dir/a"}},
        LinkCase{"base of another scheme ignored", "<base href='javascript:x'><a href=a>", {"http://host/dir/a"}},
        LinkCase{"fragment and empty value name the base",
                 "<base href='other.html?b=1#x'><a href='#top'><a href=''>",
                 {"http://host/dir/other.html?b=1"},
                 "http://host/dir/p.html?q=1"},
        LinkCase{"fragment and empty value under a folder base",
                 "<a href='#top'><base href='/b/'><a href=''>",
                 {"http://host/b/"},
                 "http://host/dir/p.html"},
        LinkCase{"a base of a fragment alone or empty is the start page",
                 "<base href='#b'><a href='#top'><a href=''><a href='q.html'>",
                 {"http://host/dir/p.html?q=1", "http://host/dir/q.html"},
                 "http://host/dir/p.html?q=1"},
        LinkCase{"an empty base is the start page",
                 "<base href=''><a href='#top'>",
                 {"http://host/dir/p.html?q=1"},
                 "http://host/dir/p.html?q=1"},
        LinkCase{"basefont is no base", "<basefont href='/f/'><a href=a>", {"http://host/f/", "http://host/dir/a"}}),
    RowName{});

TEST(LinkBase, BackslashInTheStartAddressMeansSlashAsInLinks) {
    ScanHarness scan;
    // The C++ escape stands for one backslash. The download goes out with it as typed, which is
    // why the page is stored under the same spelling; only the base used for resolving links has
    // it turned into a slash.
    scan.view.address = "http://host/d\\x/";
    scan.fetch.pages["http://host/d\\x/"] = "<a href='p.html'>";
    EngineSteps::press(scan.engine, scan.view.request());
    EXPECT_EQ(scan.view.pages.items(), Pages{"http://host/d/x/p.html"});
}

TEST(HarvestCounter, DuplicateIsReportedThenCounted) {
    const HarvestRun run("<a href='p.html'><a href=\"p.html\">");
    // The two links differ only in their quotes. The repeat writes its own line and then the
    // unchanged count.
    EXPECT_EQ(run.writes("pages"), (Pages{"扫描到的网页: 1", "重复页:http://host/dir/p.html", "扫描到的网页: 1"}));
}

TEST(HarvestCounter, APageSpelledWithItsDefaultPortIsOneEntryAndOneDownload) {
    // Three spellings of one page: with the default port, relative, and without a scheme but with
    // the host in capitals. Port and case must be settled before the duplicate check.
    const HarvestRun run("<a href='http://host:80/dir/a.html'><a href='a.html'><a href='//HOST:80/dir/a.html'>");
    EXPECT_EQ(run.view.pages.items(), Pages{"http://host/dir/a.html"});
    // The first request is the start page and the second the crawl's single visit to the listed
    // page. A spelling that slipped through would show up as a third.
    EXPECT_EQ(run.fetch.requests, (Pages{"http://host/dir/", "http://host/dir/a.html"}));
}

TEST(HarvestCounter, SkippedTargetsAreNeitherListedNorCounted) {
    const HarvestRun run("<a href='mailto:ab@cd.ef'>");
    // Unlike a duplicate, a target with a skipped scheme does not even rewrite the count.
    EXPECT_TRUE(run.writes("pages").empty());
}

TEST(HarvestStatus, ResetsCountersAndHandsOverToTheCrawl) {
    const HarvestRun run("<a href='p.html'>");
    const auto status = run.writes("status");
    // Fatal on failure, since entries 1 to 3 are read next. It is a lower bound because the crawl
    // may go on to write texts of its own.
    ASSERT_GE(status.size(), 4U);
    EXPECT_EQ(status[1], "已下载好网页,准备分析...");
    EXPECT_EQ(status[2], "正在扫描子页面...");
    // The crawl's text following straight on the harvest's marks the handover.
    EXPECT_EQ(status[3], "正在扫描子页面图片地址...");
}

TEST(HarvestStop, StopDuringTheHarvestEndsTheTaskWithoutCrawl) {
    std::string page;
    // The page must be long enough for the harvest to be still at work when it notices the stop,
    // which is requested at the very first listed page.
    for (int i = 0; i < 30000; ++i) {
        page += "<a href='p" + std::to_string(i) + ".html'>";
    }
    ScanHarness scan;
    scan.view.address = "http://host/dir/";
    scan.fetch.pages["http://host/dir/"] = page;
    scan.onWrite = [&](const std::string& line) {
        if (line == "page+\thttp://host/dir/p0.html") {
            EngineSteps::press(scan.engine, scan.view.request());
        }
    };
    EngineSteps::press(scan.engine, scan.view.request());
    EXPECT_FALSE(scan.view.pages.empty());
    // The harvest may list some more pages before it sees the stop, so only the upper bound is
    // fixed.
    EXPECT_LT(scan.view.pages.size(), 30000U);
    // Pages were listed, yet only the start page was downloaded, so the crawl did not begin.
    EXPECT_EQ(scan.fetch.requests, Pages{"http://host/dir/"});
    EXPECT_EQ(scan.view.status, "正在扫描子页面...");
    EXPECT_TRUE(scan.idle());
}

} // namespace
} // namespace lumeno::test

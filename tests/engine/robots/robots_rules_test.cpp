// robots.txt as RFC 9309 reads it: the cases of its sections 2.1 to 2.2.3 and 5, each a file, a
// path, and whether "lumeno-mailscan" may request it.

#include "case_names.h"
#include "robots_path.h"
#include "robots_rules.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

struct RobotsCase {
    const char* name;
    const char* robots;
    const char* path;
    bool allowed;
};

class RobotsRulesTest : public ::testing::TestWithParam<RobotsCase> {};

TEST_P(RobotsRulesTest, DecidesAsTheRfcSays) {
    const RobotsCase& c = GetParam();
    EXPECT_EQ(RobotsRules::parse(c.robots, "lumeno-mailscan").allows(c.path), c.allowed) << c.robots << c.path;
}

constexpr const char* kRfcExample = // section 5.1
    "User-Agent: *\n"
    "Disallow: *.gif$\n"
    "Disallow: /example/\n"
    "Allow: /publications/\n"
    "\n"
    "User-Agent: foobot\n"
    "Disallow:/\n"
    "Allow:/example/page.html\n"
    "Allow:/example/allowed.gif\n"
    "\n"
    "User-Agent: barbot\n"
    "User-Agent: lumeno-mailscan\n"
    "Disallow: /example/page.html\n"
    "Disallow: /example/disallowed.gif\n";

const RobotsCase kCases[] = {
    // Groups: the token's own (in any case), several user-agent lines to one group, "*" otherwise.
    {"own group: listed page disallowed", kRfcExample, "/example/page.html", false},
    {"own group: its rules alone, not those of star", kRfcExample, "/example/other.gif", true},
    {"own group: unlisted path allowed", kRfcExample, "/publications/x", true},
    {"token in any case", "User-agent: LUMENO-MailScan\nDisallow: /x\n", "/x", false},
    {"token followed by a version", "User-agent: lumeno-mailscan/1.0\nDisallow: /x\n", "/x", false},
    {"other crawler's group does not apply", "User-agent: foobot\nDisallow: /\n", "/a", true},
    {"star group when no own group", "User-agent: foobot\nDisallow: /\n\nUser-agent: *\nDisallow: /b\n", "/b", false},
    {"star group star-gif rule", "User-agent: *\nDisallow: *.gif$\n", "/a/b.gif", false},
    {"own groups merged", "User-agent: lumeno-mailscan\nDisallow: /a\n\nUser-agent: lumeno-mailscan\nDisallow: /b\n",
     "/b", false},
    {"a new user-agent after rules starts a new group",
     "User-agent: lumeno-mailscan\nDisallow: /a\nUser-agent: foobot\nDisallow: /b\n", "/b", true},
    {"rules before any user-agent are ignored", "Disallow: /\nUser-agent: *\nAllow: /x\n", "/y", true},
    {"no group at all allows everything", "# nothing here\nSitemap: http://s/sitemap.xml\n", "/a", true},
    {"empty file allows everything", "", "/a", true},
    {"a sitemap line inside a group keeps the group", "User-agent: *\nSitemap: http://s/map.xml\nDisallow: /z\n", "/z",
     false},
    {"comments and blanks around keys", "  USER-AGENT :*   # all\n  disallow : /priv  # no\n", "/private", false},
    {"CRLF lines", "User-agent: *\r\nDisallow: /c\r\n", "/c", false},
    {"byte-order mark", "\xEF\xBB\xBFUser-agent: *\nDisallow: /d\n", "/d", false},
    {"empty disallow disallows nothing", "User-agent: *\nDisallow:\n", "/a", true},
    // Longest match wins; Allow on a tie (2.2.2).
    {"longer allow beats shorter disallow", "User-agent: *\nDisallow: /example/\nAllow: /example/page/\n",
     "/example/page/x", true},
    {"longer disallow beats shorter allow",
     "User-agent: *\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n", "/example/page/disallowed.gif",
     false},
    {"allow wins a tie", "User-agent: *\nDisallow: /page\nAllow: /page\n", "/page", true},
    {"rule order does not matter", "User-agent: *\nAllow: /a\nDisallow: /a/b\n", "/a/b/c", false},
    {"prefix match", "User-agent: *\nDisallow: /fish\n", "/fish.html", false},
    {"prefix does not match elsewhere", "User-agent: *\nDisallow: /fish\n", "/Fish", true},
    {"query is part of the path", "User-agent: *\nDisallow: /s?q=\n", "/s?q=mail", false},
    // Special characters (2.2.3).
    {"star in the middle", "User-agent: *\nDisallow: /*/private\n", "/a/b/private/c", false},
    {"star needs the rest to match", "User-agent: *\nDisallow: /*/private\n", "/a/public", true},
    {"dollar anchors the end", "User-agent: *\nDisallow: /*.php$\n", "/index.php", false},
    {"dollar rejects more after it", "User-agent: *\nDisallow: /*.php$\n", "/index.php?x=1", true},
    {"dollar alone after slash", "User-agent: *\nDisallow: /$\n", "/", false},
    {"dollar alone only the root", "User-agent: *\nDisallow: /$\n", "/a", true},
    {"star dollar is longer than plain", "User-agent: *\nAllow: /a\nDisallow: /a*$\n", "/abc", false},
    // Percent-encoding (2.2.2): non-ASCII encoded, unreserved characters decoded, hex in any case.
    {"UTF-8 rule against encoded path", "User-agent: *\nDisallow: /foo/bar/ツ\n", "/foo/bar/%E3%83%84", false},
    {"encoded rule against UTF-8 path", "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n", "/foo/bar/ツ", false},
    {"lower-case hex", "User-agent: *\nDisallow: /foo/bar/%e3%83%84\n", "/foo/bar/%E3%83%84", false},
    {"encoded unreserved letters", "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n", "/foo/bar/baz", false},
    {"encoded slash stays encoded", "User-agent: *\nDisallow: /a/b\n", "/a%2Fb", true},
    // robots.txt itself is always allowed.
    {"robots.txt always allowed", "User-agent: *\nDisallow: /\n", "/robots.txt", true},
    {"everything disallowed", "User-agent: *\nDisallow: /\n", "/", false},
    {"empty path is the root", "User-agent: *\nDisallow: /$\n", "", false},
};

INSTANTIATE_TEST_SUITE_P(Rfc9309, RobotsRulesTest, ::testing::ValuesIn(kCases), RowName());

TEST(RobotsRules, CrawlDelayOfTheGroupThatApplies) {
    const auto rules = RobotsRules::parse("User-agent: *\nCrawl-delay: 2.5\n\nUser-agent: foobot\nCrawl-delay: 9\n",
                                          "lumeno-mailscan");
    EXPECT_EQ(rules.crawlDelay(), std::chrono::milliseconds(2500));
    EXPECT_EQ(RobotsRules::parse("User-agent: *\nCrawl-delay: soon\n", "lumeno-mailscan").crawlDelay(), std::nullopt);
    EXPECT_EQ(RobotsRules::parse("User-agent: *\nCrawl-delay: 1e300\n", "lumeno-mailscan").crawlDelay(),
              std::chrono::hours(24));
}

TEST(RobotsRules, SitemapLinesOfEveryGroupInFileOrder) {
    const auto rules = RobotsRules::parse("Sitemap: http://s/first.xml\n"
                                          "User-agent: foobot\nSitemap: https://s/b.xml.gz # of no group\n"
                                          "Disallow: /\nsitemap:\nSITEMAP:http://s/last.txt\n",
                                          "lumeno-mailscan");
    EXPECT_EQ(rules.sitemaps(),
              (std::vector<std::string>{"http://s/first.xml", "https://s/b.xml.gz", "http://s/last.txt"}));
    EXPECT_TRUE(rules.allows("/a")); // foobot's Disallow is not ours
}

TEST(RobotsRules, WhatAnUnreadableFileAndAMissingOneMean) {
    EXPECT_FALSE(RobotsRules::disallowingAll().allows("/"));
    EXPECT_FALSE(RobotsRules::disallowingAll().allows("/a?b"));
    EXPECT_TRUE(RobotsRules::disallowingAll().allows("/robots.txt"));
    EXPECT_TRUE(RobotsRules::allowingAll().allows("/anything"));
}

TEST(RobotsRules, OnlyTheFirst500KiBAreRead) {
    std::string text = "User-agent: *\n";
    text.append(std::size_t{500} * 1024, '#');
    text += "\nDisallow: /\n";
    EXPECT_TRUE(RobotsRules::parse(text, "lumeno-mailscan").allows("/a"));
}

TEST(RobotsPath, NormalisesEncodingAndMatchesPatterns) {
    EXPECT_EQ(normalisedRobotsPath("/a%7eb/ツ %zz%"), "/a~b/%E3%83%84%20%zz%");
    EXPECT_TRUE(robotsPatternMatches("/a*b*c$", "/a-b-b-c"));
    EXPECT_FALSE(robotsPatternMatches("/a*b*c$", "/a-b-b-cd"));
    EXPECT_TRUE(robotsPatternMatches("*", ""));
    EXPECT_FALSE(robotsPatternMatches("/ab", "/a"));
}

} // namespace
} // namespace lumeno::test

// A sitemap file's addresses as readSitemap reads them: XML (its namespaces, white space, CDATA,
// references), plain lists, gzip, the caps, and the documents a parser must not be led by.

#include "case_names.h"
#include "gzipped.h"
#include "sitemap_contents.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using Kind = SitemapContents::Kind;
using Addresses = std::vector<std::string>;

// Holds only the opening tag: each file built on it adds its url elements and the closing tag, or
// leaves that tag out to be an unfinished document. The default namespace covers a bare loc, and
// the image prefix sets image:loc apart from it.
constexpr const char* kOpenUrlset = R"(<?xml version="1.0" encoding="UTF-8"?>
<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9" xmlns:image="http://www.google.com/schemas/sitemap-image/1.1">)";

struct ReadCase {
    const char* name;
    std::string file;
    Kind kind;
    Addresses addresses;
    bool problem = false; // the reading broke off with the parser's or zlib's words
};

class SitemapRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SitemapRead, NamesItsAddresses) {
    const ReadCase& c = GetParam();
    const SitemapContents contents = readSitemap(c.file);
    EXPECT_EQ(contents.kind, c.kind);
    EXPECT_EQ(contents.addresses, c.addresses);
    // Only the presence of a problem is compared, because its wording comes from a library; the
    // text is printed if the check fails.
    EXPECT_EQ(!contents.problem.empty(), c.problem) << contents.problem;
    // A faulty file is not a cut one: the document left open and the gzip shortened to 20 bytes
    // report a problem and leave both flags false.
    EXPECT_FALSE(contents.cutAtAddresses);
    EXPECT_FALSE(contents.cutAtBytes);
}

// Four loc elements of the sitemap namespace give three addresses, as the empty one adds none.
// White space is trimmed inside CDATA too, where the bare & is legal; elsewhere &amp;amp; becomes
// & and &#104; becomes h, but %C3%A9 stays percent-encoded. Keep this above kReadCases, which
// copies it during start-up: such objects are initialised in the order they are defined.
const std::string kUrlset = std::string(kOpenUrlset) +
                            "<url><loc>\n   http://s/a?x=1&amp;y=2 \t</loc><lastmod>2024-01-01</lastmod></url>"
                            "<url><loc><![CDATA[ http://s/b&c ]]></loc>"
                            "<image:image><image:loc>http://s/photo.jpg</image:loc></image:image></url>"
                            "<url><loc></loc></url><url><loc>&#104;ttp://s/%C3%A9</loc></url></urlset>";

// A row without a last value expects no problem. In the broken XML the second loc meets the end
// tag of url before its own, so its address is dropped although its text was complete; the first
// address and the kind stay.
const ReadCase kReadCases[] = {
    {"urlset: white space and CDATA around loc, references, an image's loc is none",
     kUrlset,
     Kind::Pages,
     {"http://s/a?x=1&y=2", "http://s/b&c", "http://s/%C3%A9"}},
    {"the same gzipped", gzipped(kUrlset), Kind::Pages, {"http://s/a?x=1&y=2", "http://s/b&c", "http://s/%C3%A9"}},
    {"two gzip members one after the other",
     gzipped("http://s/1\n") + gzipped("http://s/2\n"),
     Kind::Pages,
     {"http://s/1", "http://s/2"}},
    {"a sitemap index",
     "\xEF\xBB\xBF\n  <sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><sitemap><loc>http://s/"
     "a.xml.gz</loc></sitemap><sitemap><loc>http://s/b.xml</loc></sitemap></sitemapindex>",
     Kind::Index,
     {"http://s/a.xml.gz", "http://s/b.xml"}},
    {"a loc of another namespace or place is none",
     "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9' xmlns:o='urn:other'><url><o:loc>http://s/o</o:loc>"
     "<loc>http://s/1</loc></url><loc>http://s/top</loc><url><x><loc>http://s/deep</loc></x></url></urlset>",
     Kind::Pages,
     {"http://s/1"}},
    {"a list of addresses, CRLF, blank and other lines passed over",
     "http://s/1\r\n\r\n# comment\n  https://s/2  \nftp://s/3\nHTTP://s/4",
     Kind::Pages,
     {"http://s/1", "https://s/2", "HTTP://s/4"}},
    {"HTML is no sitemap", "<!DOCTYPE html><html><body><a href='http://s/1'>x</a></body></html>", Kind::NoSitemap, {}},
    {"text without an address is none", "Not Found\n", Kind::NoSitemap, {}},
    {"an empty file is none", "", Kind::NoSitemap, {}},
    {"broken XML keeps what came before the fault",
     std::string(kOpenUrlset) + "<url><loc>http://s/1</loc></url><url><loc>http://s/2</url></urlset>",
     Kind::Pages,
     {"http://s/1"},
     true},
    {"a document left open",
     std::string(kOpenUrlset) + "<url><loc>http://s/1</loc></url>",
     Kind::Pages,
     {"http://s/1"},
     true},
    {"broken gzip", gzipped(kUrlset).substr(0, 20), Kind::NoSitemap, {}, true},
    // Expat loads no external entity: the reference stands for nothing and no request is made.
    {"an external entity is not loaded",
     "<!DOCTYPE urlset [<!ENTITY x SYSTEM \"http://127.0.0.1:9/secret\"><!ENTITY y SYSTEM \"file:///etc/passwd\">]>"
     "<urlset><url><loc>&x;</loc></url><url><loc>&y;http://s/1</loc></url></urlset>",
     Kind::Pages,
     {"http://s/1"}},
};

// The prefix makes the suite Files/SitemapRead, so the plain TEST below can use the name
// SitemapRead without mixing two fixture classes in one suite, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Files, SitemapRead, testing::ValuesIn(kReadCases), RowName());

TEST(SitemapRead, ABillionLaughsEndsAtExpatsAmplificationLimit) {
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE urlset [<!ENTITY lol0 \"lollollollollollollollollol\">";
    // Each entity names the one below it ten times, so lol1 stands for 10 copies of lol0, lol2 for
    // 100 and lol9 for a thousand million.
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) {
            laughs += "&lol" + std::to_string(level - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]><urlset><url><loc>http://s/&lol9;</loc></url></urlset>";
    // Ended after a few MiB of expansion, not three gigabytes of it.
    const SitemapContents contents = readSitemap(laughs);
    EXPECT_TRUE(contents.addresses.empty());
    // Another parse error would leave the list empty as well, so the message must name the limit
    // that ended the reading.
    EXPECT_NE(contents.problem.find("amplification"), std::string::npos) << contents.problem;
}

struct CapCase {
    const char* name;
    std::string file;
    SitemapCaps caps;
    // Passed to readSitemap to say that the file itself ends early; it is an input, unlike the two
    // cut flags below, which are expected results.
    bool fileCut;
    Addresses addresses;
    bool cutAtAddresses;
    bool cutAtBytes;
};

class SitemapCapsTest : public testing::TestWithParam<CapCase> {};

TEST_P(SitemapCapsTest, ReadsUpToTheCapAndSaysSo) {
    const CapCase& c = GetParam();
    const SitemapContents contents = readSitemap(c.file, c.caps, c.fileCut);
    EXPECT_EQ(contents.addresses, c.addresses);
    EXPECT_EQ(contents.cutAtAddresses, c.cutAtAddresses);
    EXPECT_EQ(contents.cutAtBytes, c.cutAtBytes);
    EXPECT_EQ(contents.problem, ""); // a cut is no fault of the file
}

const std::string kThree = std::string(kOpenUrlset) +
                           "<url><loc>http://s/1</loc></url><url><loc>http://s/2</loc></url><url><loc>http://s/3"
                           "</loc></url></urlset>";
// Inflates to 4 MiB of white space after its first address: the byte cap, not the file, ends it.
const std::string kInflatingFar =
    gzipped(std::string(kOpenUrlset) + "<url><loc>http://s/1</loc></url>" + std::string(std::size_t{4} << 20U, ' ') +
            "<url><loc>http://s/2</loc></url></urlset>");

const CapCase kCapCases[] = {
    {"exactly the address cap is whole",
     kThree,
     {3, 1 << 20},
     false,
     {"http://s/1", "http://s/2", "http://s/3"},
     false,
     false},
    {"one address over the cap", kThree, {2, 1 << 20}, false, {"http://s/1", "http://s/2"}, true, false},
    {"a list over the address cap",
     "http://s/1\nhttp://s/2\nhttp://s/3\n",
     {2, 1 << 20},
     false,
     {"http://s/1", "http://s/2"},
     true,
     false},
    {"XML over the byte cap",
     kThree,
     {10, kThree.find("http://s/3")},
     false,
     {"http://s/1", "http://s/2"},
     false,
     true},
    {"a list over the byte cap leaves its cut line",
     "http://s/1\nhttp://s/22\n",
     {10, 20},
     false,
     {"http://s/1"},
     false,
     true},
    {"gzip inflating past the byte cap", kInflatingFar, {10, 1 << 20}, false, {"http://s/1"}, false, true},
    {"a file its download cut",
     kThree.substr(0, kThree.find("http://s/3")),
     {10, 1 << 20},
     true,
     {"http://s/1", "http://s/2"},
     false,
     true},
    {"gzip its download cut",
     kInflatingFar.substr(0, kInflatingFar.size() / 2),
     {10, 8 << 20},
     true,
     {"http://s/1"},
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Caps, SitemapCapsTest, testing::ValuesIn(kCapCases), RowName());

} // namespace
} // namespace lumeno::test

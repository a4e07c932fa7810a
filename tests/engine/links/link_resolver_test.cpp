#include "link_resolver.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct ResolutionCase {
    std::string base;
    std::string link;
    std::optional<std::string> resolved;
};

void PrintTo(const ResolutionCase& c, std::ostream* out) {
    *out << c.base << " + \"" << c.link << '"';
}

class LinkResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(LinkResolution, GivesOneSpellingPerPage) {
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(LinkResolver(c.base).resolve(c.link), c.resolved) << c.base << " + " << c.link;
}

INSTANTIATE_TEST_SUITE_P(DefaultPorts, LinkResolution,
                         ::testing::Values(ResolutionCase{"http://host/dir/", "http://Host:80/a", "http://host/a"},
                                           ResolutionCase{"http://host/dir/", "http://host:080/a", "http://host/a"},
                                           ResolutionCase{"http://host/dir/", "https://host:443/a", "https://host/a"},
                                           ResolutionCase{"http://host/dir/", "//host:80/b", "http://host/b"},
                                           ResolutionCase{"http://host:80/dir/", "a.html", "http://host/dir/a.html"},
                                           ResolutionCase{"https://host:443/dir/", "/a.html", "https://host/a.html"},
                                           // Another scheme's default port is a port like any other.
                                           ResolutionCase{"http://host/dir/", "https://host:80/a", "https://host:80/a"},
                                           ResolutionCase{"http://host/dir/", "http://host:443/a", "http://host:443/a"},
                                           ResolutionCase{"http://host:8080/dir/", "a.html",
                                                          "http://host:8080/dir/a.html"}));

// A host beyond ASCII is listed as the page wrote it; the page fetch asks for its IDNA form.
INSTANTIATE_TEST_SUITE_P(
    NonAsciiHosts, LinkResolution,
    ::testing::Values(ResolutionCase{"http://host/dir/", "http://例子.测试/x", "http://例子.测试/x"},
                      ResolutionCase{"http://例子.测试/dir/", "a.html", "http://例子.测试/dir/a.html"},
                      ResolutionCase{"http://例子.测试:80/", "/a", "http://例子.测试/a"},
                      ResolutionCase{"http://host/", "HTTP://Ünï.Example/P", "http://Ünï.example/P"},
                      ResolutionCase{"http://host/", "http://xn--fsqu00a.xn--0zwm56d/",
                                     "http://xn--fsqu00a.xn--0zwm56d/"}));

// An empty link and a fragment alone are the page they stand in, not its folder; a base's own
// fragment is no part of it, so a query link goes onto its path.
INSTANTIATE_TEST_SUITE_P(
    TheBaseItself, LinkResolution,
    ::testing::Values(ResolutionCase{"http://host/dir/p.html", "#top", "http://host/dir/p.html"},
                      ResolutionCase{"http://host/dir/p.html", "#", "http://host/dir/p.html"},
                      ResolutionCase{"http://host/dir/p.html", "", "http://host/dir/p.html"},
                      ResolutionCase{"http://host/dir/p.html", " \t", "http://host/dir/p.html"},
                      ResolutionCase{"http://host/dir/p.html", "./", "http://host/dir/"},
                      ResolutionCase{"http://Host:80/dir/p.html?q=1&r=2", "#top", "http://host/dir/p.html?q=1&r=2"},
                      ResolutionCase{"http://host/dir/p.html?q=1", "", "http://host/dir/p.html?q=1"},
                      ResolutionCase{"http://host/dir/p.html?q=1", "?z=2", "http://host/dir/p.html?z=2"},
                      ResolutionCase{"http://host/dir/", "#top", "http://host/dir/"},
                      ResolutionCase{"http://host/dir/", "", "http://host/dir/"},
                      ResolutionCase{"http://host", "#top", "http://host/"},
                      ResolutionCase{"http://host/dir/p.html#old", "#new", "http://host/dir/p.html"},
                      ResolutionCase{"http://host/dir/p.html#old", "?z=2", "http://host/dir/p.html?z=2"}));

// Cases the harvest cannot reach, because its base is always a completed http or https address.
TEST(LinkResolver, ARelativeLinkUnderABaseOfAnotherSchemeIsNoPage) {
    EXPECT_EQ(LinkResolver("Ftp://host/dir/").resolve("../a/b.html"), std::nullopt);
    EXPECT_EQ(LinkResolver("Ftp://host/dir/").resolve("http://other/x"), "http://other/x");
    EXPECT_EQ(LinkResolver("Ftp://host/dir/a.html").resolve("#top"), std::nullopt);
}

TEST(LinkResolver, AnUnusableBaseStillLetsAbsoluteLinksThrough) {
    EXPECT_EQ(LinkResolver("not an address").resolve("page.html"), std::nullopt);
    EXPECT_EQ(LinkResolver("not an address").resolve("HTTPS://Host/P"), "https://host/P");
    EXPECT_EQ(LinkResolver("not an address").resolve("#top"), std::nullopt);
    EXPECT_EQ(LinkResolver("not an address").resolve(""), std::nullopt);
}

} // namespace
} // namespace lumeno

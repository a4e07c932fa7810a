#include "link_resolver.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Cases the harvest cannot reach, because its base is always a completed http or https address.
TEST(LinkResolver, ARelativeLinkUnderABaseOfAnotherSchemeIsNoPage) {
    EXPECT_EQ(LinkResolver("Ftp://host/dir/").resolve("../a/b.html"), std::nullopt);
    EXPECT_EQ(LinkResolver("Ftp://host/dir/").resolve("http://other/x"), "http://other/x");
}

TEST(LinkResolver, AnUnusableBaseStillLetsAbsoluteLinksThrough) {
    EXPECT_EQ(LinkResolver("not an address").resolve("page.html"), std::nullopt);
    EXPECT_EQ(LinkResolver("not an address").resolve("HTTPS://Host/P"), "https://host/P");
}

} // namespace
} // namespace lumeno

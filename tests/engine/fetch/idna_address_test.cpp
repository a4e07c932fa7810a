/*
 * Checks the two directions of host name translation: from the address as written to the one
 * requested, and from the address that answered back to the written form. A table covers the first
 * direction, separate tests cover the way back and a host that cannot be translated. In each case
 * the rest of the address must come through untouched.
 */
#include "idna_address.h"
#include "page_fetch.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct IdnaCase {
    std::string address;
    std::string requested;
};

class IdnaRequest : public ::testing::TestWithParam<IdnaCase> {};

TEST_P(IdnaRequest, OnlyTheHostChanges) {
    EXPECT_EQ(IdnaAddress(GetParam().address).requested(), GetParam().requested);
}

// An ASCII host keeps its capitals, while a host with other letters is lower-cased throughout:
// ÜBER.Example becomes xn--ber-goa.example. The ideographic full stop 。 separates labels like a
// dot.
INSTANTIATE_TEST_SUITE_P(Table, IdnaRequest,
                         ::testing::Values(IdnaCase{"http://Host/a", "http://Host/a"},
                                           IdnaCase{"http://host/路径?q=值", "http://host/路径?q=值"},
                                           IdnaCase{"http://例子.测试/", "http://xn--fsqu00a.xn--0zwm56d/"},
                                           IdnaCase{"https://用户@例子.测试:8443/路径?q=值#f",
                                                    "https://用户@xn--fsqu00a.xn--0zwm56d:8443/路径?q=值#f"},
                                           IdnaCase{"http://ÜBER.Example/", "http://xn--ber-goa.example/"},
                                           IdnaCase{"http://例子。测试/", "http://xn--fsqu00a.xn--0zwm56d/"},
                                           // Left for the download to refuse with libcurl's own words.
                                           IdnaCase{"http://例子.测试:99999/", "http://例子.测试:99999/"}));

// Hosts are compared in their IDNA form and without regard to case; on a match only the host is
// put back as written, while scheme, port and path come from the answering address. Another host
// is returned as it is.
TEST(IdnaServedFrom, KeepsTheWrittenHostWhileTheHostIsTheSame) {
    const IdnaAddress written("http://例子.测试/old");
    EXPECT_EQ(written.servedFrom("http://xn--fsqu00a.xn--0zwm56d/new/?q"), "http://例子.测试/new/?q");
    EXPECT_EQ(written.servedFrom("https://XN--FSQU00A.xn--0zwm56d:8443/"), "https://例子.测试:8443/");
    EXPECT_EQ(written.servedFrom("http://xn--elsewhere-1a.example/"), "http://xn--elsewhere-1a.example/");
    EXPECT_EQ(IdnaAddress("http://xn--fsqu00a.xn--0zwm56d/").servedFrom("http://xn--fsqu00a.xn--0zwm56d/new/"),
              "http://xn--fsqu00a.xn--0zwm56d/new/")
        << "a host written in IDNA form stays in it";
}

TEST(IdnaRequest, AHostIdnaRefusesIsAFailureThatNamesIt) {
    try {
        // The constructor itself must throw, since nothing else is called on the object.
        const IdnaAddress refused("http://-例子-.测试/");
        FAIL() << "no failure";
    } catch (const FetchError& failure) {
        EXPECT_EQ(failure.failure().kind, FailureKind::HostName);
        EXPECT_EQ(failure.failure().detail, "-例子-.测试");
        EXPECT_EQ(failure.failure().libraryMessage, "string start/ends with forbidden hyphen");
    }
}

} // namespace
} // namespace lumeno

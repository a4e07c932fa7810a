/*
 * Checks how encoded e-mail addresses in a page's HTML are turned back into readable text. A table
 * of pages runs through decodedPage, which yields the rewritten page, or nullopt when nothing was
 * decoded; a second test gives hex values straight to decodedCloudflareValue.
 */
#include "case_names.h"
#include "cloudflare_email.h"
#include "decoded_page.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

struct DecodeCase {
    const char* name;
    std::string page;
    // A page handed back unchanged would fail a nullopt row, since an optional that holds a value
    // does not equal nullopt.
    std::optional<std::string> expected;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
    return out << c.name;
}

class DecodedPageRules : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodedPageRules, ReadsThePageAsAVisitorDoes) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decodedPage(c.page, WrittenOutAddresses::Kept), c.expected);
}

// Several rows pin the order of the steps. In mailto&#58;ab%40cd.ef the reference has to become a
// colon before there is a mailto: target whose %40 can turn into @; the other way round the escape
// would stay. The %40 after the ? and the cut-off %4 stay as written.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodedPageRules,
    ::testing::Values(
        DecodeCase{"plain page", "<p>ab@cd.ef</p>", std::nullopt},
        DecodeCase{"ampersands and attributes without an encoded form", "<a href=x.html>AT&T & co</a>", std::nullopt},
        DecodeCase{"Cloudflare value that does not decode", "<span data-cfemail=\"5a3\">", std::nullopt},
        DecodeCase{"Cloudflare attribute, spaces and quotes as HTML allows",
                   "<span data-cfemail = '5a3b381a393e743f3c'>", "<span data-cfemail = 'ab@cd.ef'>"},
        DecodeCase{"Cloudflare attribute without quotes", "<span data-cfemail=5a3b381a393e743f3c>",
                   "<span data-cfemail=ab@cd.ef>"},
        DecodeCase{"Cloudflare link: the hex digits after the #",
                   "<a href=\"/cdn-cgi/l/email-protection#5a3b381a393e743f3c\">",
                   "<a href=\"/cdn-cgi/l/email-protection#ab@cd.ef\">"},
        DecodeCase{"Cloudflare link inside a Cloudflare attribute",
                   "<i data-cfemail=\"/cdn-cgi/l/email-protection#5a3b381a393e743f3c\">",
                   "<i data-cfemail=\"/cdn-cgi/l/email-protection#ab@cd.ef\">"},
        DecodeCase{"escapes of the target only, not of the query", "<a href=\"mailto:ab%40cd.ef?cc=gh%40ij.kl\">",
                   "<a href=\"mailto:ab@cd.ef?cc=gh%40ij.kl\">"},
        DecodeCase{"the scheme in capitals", "<a href=\"MAILTO:ab%40cd.ef\">", "<a href=\"MAILTO:ab@cd.ef\">"},
        DecodeCase{"escapes that are not UTF-8 become U+FFFD", "<a href=mailto:%FFab%40cd.ef%4>",
                   "<a href=mailto:\uFFFDab@cd.ef%4>"},
        DecodeCase{"references first, then the escapes of the target they form", "<a href=\"mailto&#58;ab%40cd.ef\">",
                   "<a href=\"mailto:ab@cd.ef\">"},
        DecodeCase{"Cloudflare first, then the references in what it decoded", "<b data-cfemail=\"0026616d703b\">",
                   "<b data-cfemail=\"&\">"}),
    RowName{});

TEST(CloudflareValue, DecodesUtf8AndRejectsWhatIsNoValue) {
    EXPECT_EQ(decodedCloudflareValue("5abdd4d11abee4d1bff7ca743934"), "王@例子.cn");
    // Hex digits count in either case. The first byte is XORed with each later one: 5A with 3B
    // gives 61, the letter a.
    EXPECT_EQ(decodedCloudflareValue("5A3B381A393E743F3C"), "ab@cd.ef");
    EXPECT_EQ(decodedCloudflareValue("5a3b381a393e743f3"), std::nullopt); // odd length
    // Eighteen characters, so the length is even and the final g, which is no hex digit, is what
    // has to be rejected.
    EXPECT_EQ(decodedCloudflareValue("5a3b381a393e743f3g"), std::nullopt);
    EXPECT_EQ(decodedCloudflareValue("00ff"), std::nullopt); // a lone 0xFF is no UTF-8
    EXPECT_EQ(decodedCloudflareValue(""), std::nullopt);
}

} // namespace
} // namespace lumeno::test

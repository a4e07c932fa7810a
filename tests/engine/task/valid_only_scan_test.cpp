// A scan of valid addresses alone (ScanRequest::validOnly, the window's 只列有效地址 and the command
// line's --valid-only): each address read whole around its marker and judged in the engine, with and
// without the choice, over both decoded walks; what is left out counted once.

#include "scan_harness.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using Mails = std::vector<std::string>;

struct ChoiceCase {
    const char* name;
    std::string page;
    Mails walked; // the default list, the walk's own
    Mails judged; // valid addresses alone
};

const auto kChoiceCases = std::to_array<ChoiceCase>({
    {"an apostrophe", "<p>Mail o'brien@example.ie.</p>", {"brien@example.ie"}, {"o'brien@example.ie"}},
    {"a percent sign", "<td>user%x@example.net</td>", {"x@example.net"}, {"user%x@example.net"}},
    {"an attribute's quote", "<p data='x@example.com'>", {"x@example.com"}, {}},
    {"an encoded apostrophe", "<p>o&#39;brien@example.ie</p>", {"brien@example.ie"}, {"o'brien@example.ie"}},
    {"domains beyond ASCII",
     "<p>info@bücher.de kontakt@müller-shop.de.</p>",
     {},
     {"info@bücher.de", "kontakt@müller-shop.de"}},
    {"Chinese text around",
     "<p>请联系info@例子.中国。或josé@example.es</p>",
     {},
     {"info@例子.中国", "josé@example.es"}},
    {"what no one can write to",
     "<p>rand@0.8.5 x@co.uk ana@example.org <img srcset='logo@2x.png 2x'></p>",
     {"rand@0.8.5", "x@co.uk", "ana@example.org", "logo@2x.png"},
     {"ana@example.org"}},
});

TEST(ValidOnlyScan, TheDefaultListKeepsItsWalkAndTheChoiceReadsEachAddressWhole) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        for (const bool validOnly : {false, true}) {
            ScanHarness scan;
            scan.view.validOnly = validOnly;
            scan.scanPage(c.page);
            EXPECT_EQ(scan.view.mails.items(), validOnly ? c.judged : c.walked) << (validOnly ? "valid only" : "walk");
        }
    }
}

TEST(ValidOnlyScan, AnAddressFoundAgainIsJudgedAndCountedOnce) {
    ScanHarness scan;
    scan.view.validOnly = true;
    scan.scanPage("<p>rand@0.8.5 ana@example.org rand@0.8.5 Ana@Example.org ana@EXAMPLE.ORG ana@example.org "
                  "rand@0.8.5 ana@EXAMPLE.ORG</p>");
    EXPECT_EQ(scan.view.mails.items(), (Mails{"ana@example.org", "Ana@Example.org"}));
    // Each marker writes the counter line, of the addresses listed; a repeat or another case of a
    // listed domain is told as found again.
    EXPECT_EQ(scan.writes("mails"), (Lines{"扫描到的邮件地址: 0", "扫描到的邮件地址: 1", "扫描到的邮件地址: 1",
                                           "扫描到的邮件地址: 2", "重复邮件地址:ana@EXAMPLE.ORG", "扫描到的邮件地址: 2",
                                           "重复邮件地址:ana@example.org", "扫描到的邮件地址: 2", "扫描到的邮件地址: 2",
                                           "重复邮件地址:ana@EXAMPLE.ORG", "扫描到的邮件地址: 2"}));
    const DroppedAddresses dropped = scan.engine.droppedAddresses();
    EXPECT_EQ(dropped.invalid, 1U);
    EXPECT_EQ(dropped.sameAddress, 1U);
    EXPECT_EQ(dropped.otherSite, 0U);
}

TEST(ValidOnlyScan, OfTheStartPagesSiteAloneAndNothingOfAHostWithNoSite) {
    const std::string page = "<p>sales@shop.example.co.uk info@mail.example.co.uk partner@other.com rand@0.8.5</p>";
    for (const char* start : {"http://shop.example.co.uk/", "http://127.0.0.1/"}) {
        SCOPED_TRACE(start);
        ScanHarness scan;
        scan.view.address = start;
        scan.view.subPages = false;
        scan.fetch.pages[start] = page;
        ScanRequest request = scan.view.request();
        request.sameSite = true;
        EngineSteps::press(scan.engine, request);
        const bool named = std::string_view(start).find("example") != std::string_view::npos;
        const Mails kept = named ? Mails{"sales@shop.example.co.uk", "info@mail.example.co.uk"} : Mails{};
        EXPECT_EQ(scan.view.mails.items(), kept);
        EXPECT_EQ(scan.engine.droppedAddresses().otherSite, named ? 1U : 3U);
        EXPECT_EQ(scan.engine.startPageHasNoSite(), !named);
    }
}

} // namespace
} // namespace lumeno::test

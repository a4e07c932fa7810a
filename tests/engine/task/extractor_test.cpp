/*
 * Runs small pages through a whole scan task and checks which addresses the plain walk lists, in
 * which order and with which counter texts. For each marker found, the walk gathers the characters
 * before and after it, and the table sets out what may stand on either side and how far the run
 * reaches. Later tests use long texts to exercise the walk's check points and press the button
 * from the harness's write hook to stop it at a known moment.
 */
#include "case_names.h"
#include "scan_harness.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using Mails = std::vector<std::string>;

struct ExtractCase {
    const char* name;
    std::string page;
    // The text that separates the two halves of an address. The table shows that an ASCII sign or
    // a single full-width character works, while an empty marker, two characters or a dot find
    // nothing.
    std::string marker;
    Mails expected;
};

std::ostream& operator<<(std::ostream& out, const ExtractCase& c) {
    return out << c.name;
}

class ExtractorRules : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractorRules, ListsExactlyTheseAddresses) {
    const ExtractCase& c = GetParam();
    ScanHarness scan;
    scan.scanPage(c.page, c.marker);
    EXPECT_EQ(scan.view.mails.items(), c.expected);
    // Rows that find nothing, the empty marker included, must still end the task normally.
    EXPECT_EQ(scan.view.status, "网页分析完毕");
    EXPECT_TRUE(scan.idle());
}

// Ten more than the walk takes backwards, so only the 50 letters nearest the marker survive in the
// expected address.
const std::string k60Letters(60, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractorRules,
    ::testing::Values(
        ExtractCase{"plain", " ab@cd.ef ", "@", {"ab@cd.ef"}},
        ExtractCase{"case kept, compared exactly", " Ab@Cd.Ef ab@cd.ef ", "@", {"Ab@Cd.Ef", "ab@cd.ef"}},
        ExtractCase{"duplicate listed once", " ab@cd.ef ab@cd.ef ", "@", {"ab@cd.ef"}},
        ExtractCase{"no dot after the marker", " ab@cd ", "@", {}},
        ExtractCase{"nothing before the marker", " @cd.ef ", "@", {}},
        ExtractCase{"full stop after the address", " write to ab@cd.ef. ", "@", {"ab@cd.ef"}},
        ExtractCase{"with and without full stop are one", " ab@cd.ef. ab@cd.ef ", "@", {"ab@cd.ef"}},
        ExtractCase{"only dots after the domain label", " ab@cd. ", "@", {}},
        ExtractCase{"candidate starting with a dot", " .ab@cd.ef ", "@", {}},
        ExtractCase{"dot right after the marker", " ab@.cd ", "@", {"ab@.cd"}},
        ExtractCase{"50 characters before the marker", k60Letters + "@cd.ef ", "@", {std::string(50, 'x') + "@cd.ef"}},
        ExtractCase{"forward run stops after 50", " ab@" + std::string(50, 'y') + ".ef ", "@", {}},
        ExtractCase{"two markers in a row", " ab@cd.ef@gh.ij ", "@", {"ab@cd.ef", "cd.ef@gh.ij"}},
        ExtractCase{"plus before the marker", " ab+tag@cd.ef ", "@", {"ab+tag@cd.ef"}},
        ExtractCase{"no plus after the marker", " ab@cd+x.ef ", "@", {}},
        ExtractCase{"address is the whole text", "ab@cd.ef", "@", {"ab@cd.ef"}},
        ExtractCase{"text begins with an address", "ab@cd.ef and gh@ij.kl", "@", {"ab@cd.ef", "gh@ij.kl"}},
        ExtractCase{"text ends with the marker", "ab@cd.ef x@", "@", {"ab@cd.ef"}},
        ExtractCase{"text begins with the marker", "@cd.ef ab@cd.ef", "@", {"ab@cd.ef"}},
        ExtractCase{"markup around", "<a href=\"mailto:ab@cd.ef\">ab@cd.ef</a>", "@", {"ab@cd.ef"}},
        ExtractCase{"hash as marker", " ab#cd.ef gh@ij.kl ", "#", {"ab#cd.ef"}},
        ExtractCase{"full-width marker between Chinese text", "联系ab＠cd.ef。邮箱gh@ij.kl", "＠", {"ab＠cd.ef"}},
        ExtractCase{"empty marker finds nothing", " ab@cd.ef ", "", {}},
        ExtractCase{"two-character marker finds nothing", " ab@@cd.ef ", "@@", {}},
        ExtractCase{"dot as marker finds nothing", " ab.cd.ef ", ".", {}}),
    RowName{});

TEST(ExtractorCounter, DuplicateLineIsFollowedByTheCount) {
    ScanHarness scan;
    scan.scanPage(" ab@cd.ef ab@cd.ef gh@ij.kl ");
    // Three markers give four writes: the first address counts 1, its repeat writes the duplicate
    // line and then 1 again, and the new address counts 2.
    EXPECT_EQ(scan.writes("mails"),
              (Mails{"扫描到的邮件地址: 1", "重复邮件地址:ab@cd.ef", "扫描到的邮件地址: 1", "扫描到的邮件地址: 2"}));
}

TEST(ExtractorCounter, RejectedCandidateRewritesTheCountButNoDomainWritesNothing) {
    ScanHarness scan;
    scan.scanPage(" ab@cd @cd.ef ");
    // One candidate lacks a dot after the marker and the other has nothing before it. Neither is
    // listed, and together they cause a single write, with the count still 0.
    EXPECT_EQ(scan.writes("mails"), Mails{"扫描到的邮件地址: 0"});
}

TEST(ExtractorCounter, CountsPastNine) {
    std::string page;
    for (int i = 0; i < 10; ++i) {
        page += " a" + std::to_string(i) + "@cd.ef";
    }
    ScanHarness scan;
    scan.scanPage(page + " ");
    EXPECT_EQ(scan.view.mailCounter, "扫描到的邮件地址: 10");
}

TEST(ExtractorWalk, FindsAddressesAcrossLongTexts) {
    // Markers near every 64 KiB boundary, where the walk takes its check points.
    std::string page;
    Mails expected;
    for (int i = 0; i < 40; ++i) {
        // Pads with spaces up to offset i * 65536 + 65527, so each address ends just short of the
        // next 64 KiB boundary. For i = 0 it fills offsets 65527 to 65534; from i = 10 on the
        // extra digit takes it to the last offset before the boundary.
        page.resize(static_cast<std::size_t>(i) * 65536 + 65530 - 3, ' ');
        const std::string address = "u" + std::to_string(i) + "@cd.ef";
        page += address;
        expected.push_back(address);
    }
    ScanHarness scan;
    scan.scanPage(page + " ");
    EXPECT_EQ(scan.view.mails.items(), expected);
}

TEST(ExtractorWalk, EmptyTextOnlyWritesTheTwoStatusTexts) {
    ScanHarness scan;
    // Calls the analysis step directly, because a task with an empty download ends with the
    // network message and never gets this far.
    EngineSteps::scanPage(scan.engine, "", "@", "http://t/");
    EXPECT_EQ(scan.trace, (Mails{"status\t正在分析页面...", "status\t网页分析完毕"}));
}

TEST(ExtractorStop, StopBeforeTheWalkListsNothingAndKeepsTheStatus) {
    ScanHarness scan;
    scan.onWrite = [&](const std::string& line) {
        // This status is written before the first marker is looked at, so the stop is already
        // pending when the walk begins.
        if (line == "status\t正在分析页面...") {
            EngineSteps::press(scan.engine, scan.view.request()); // the user presses the button again
        }
    };
    scan.scanOnce(" ab@cd.ef ");
    EXPECT_TRUE(scan.view.mails.empty());
    EXPECT_EQ(scan.view.status, "正在分析页面...");
    // After a stop the starting caption is written twice, while a task that runs to its end writes
    // it once.
    EXPECT_EQ(scan.writes("caption"), (Mails{"终止任务", "正在终止", "开始扫描", "开始扫描"}));
    EXPECT_TRUE(scan.idle());
}

TEST(ExtractorStop, StopDuringTheWalkKeepsWhatWasListed) {
    std::string page;
    for (int i = 0; i < 1000; ++i) {
        // About 510 characters per address make a page of roughly 510,000, which spans several 64
        // KiB check points. The walk therefore has a chance to notice the stop long before the
        // last address.
        page += std::string(500, ' ') + "u" + std::to_string(i) + "@cd.ef";
    }
    ScanHarness scan;
    scan.onWrite = [&](const std::string& line) {
        if (line == "mail+\tu0@cd.ef") {
            EngineSteps::press(scan.engine, scan.view.request());
        }
    };
    scan.scanOnce(page + " ");
    // Fatal on failure, because the check of entry 0 below needs a filled list.
    ASSERT_FALSE(scan.view.mails.empty());
    // Only an upper bound: the walk may list further addresses between the press and its next
    // check point, so an exact count would tie the test to their spacing.
    EXPECT_LT(scan.view.mails.size(), 1000U);
    EXPECT_EQ(scan.view.mails.at(0), "u0@cd.ef");
    EXPECT_EQ(scan.view.status, "正在分析页面...");
    EXPECT_TRUE(scan.idle());
}

} // namespace
} // namespace lumeno::test

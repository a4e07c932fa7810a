/*
 * Scans pages whose addresses are hidden as Cloudflare hex, character references, escaped mailto:
 * links or bracketed words, and compares the mail list with what a reader would see. Each row gets
 * a fresh ScanHarness, scans one page with its marker and then reads the recorded view. The rows
 * also fix the order between two walks over a page: addresses standing there in plain come first,
 * decoded ones follow in page order. Two single tests cover the counter writes of the decoded walk
 * and a stop that falls between the walks.
 */
#include "case_names.h"
#include "scan_harness.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using Mails = std::vector<std::string>;

struct EncodedCase {
    const char* name;
    std::string page;
    std::string marker;
    // Compared in order with the mail list; an empty list means the page must yield nothing.
    Mails expected;
};

// GoogleTest prints a failing row's parameter through this operator; without it the report would
// show the struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const EncodedCase& c) {
    return out << c.name;
}

// Holds no state. It exists so that the tables Table and WrittenOut both run through the one test
// body below.
class EncodedAddresses : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedAddresses, ListsWhatAVisitorSees) {
    const EncodedCase& c = GetParam();
    ScanHarness scan;
    scan.scanPage(c.page, c.marker);
    EXPECT_EQ(scan.view.mails.items(), c.expected);
    // The whole status sequence is compared, so a row that expects no address still has to run to
    // the normal end of the analysis rather than break off at a malformed value.
    EXPECT_EQ(scan.writes("status"),
              (Mails{"正在下载网页源代码...", "已下载好网页,准备分析...", "正在分析页面...", "网页分析完毕"}));
    EXPECT_TRUE(scan.idle());
}

// "john@example.com", "jane@example.com" and "IDOLM@STER" as Cloudflare writes them, key 0x5A.
const std::string kJohn = "5a303532341a3f223b372a363f74393537";
// The first pair of digits is the key and one pair follows for each character, so a 16-character
// address takes 34 digits. The odd-length row cuts the first digit off kJohn and leaves 33.
const std::string kJane = "5a303b343f1a3f223b372a363f74393537";
// This text has the marker but no dot after it, so it fails the address rule only once it has been
// decoded.
const std::string kIdolmaster = "5a131e1516171a090e1f08";

INSTANTIATE_TEST_SUITE_P(
    Table, EncodedAddresses,
    ::testing::Values(
        EncodedCase{"Cloudflare attribute",
                    "<span class=\"__cf_email__\" data-cfemail=\"" + kJohn + "\">[email&#160;protected]</span>",
                    "@",
                    {"john@example.com"}},
        EncodedCase{
            "Cloudflare link", "<a href=\"/cdn-cgi/l/email-protection#" + kJane + "\">", "@", {"jane@example.com"}},
        EncodedCase{"decimal reference", "info&#64;example.com", "@", {"info@example.com"}},
        EncodedCase{
            "a reference for every other letter", "&#105;nfo&#x40;&#101;xample.&#99;om", "@", {"info@example.com"}},
        EncodedCase{"named references", "name&commat;example&period;cn", "@", {"name@example.cn"}},
        EncodedCase{"reference with leading zeros", "zero&#0000064;example.cn", "@", {"zero@example.cn"}},
        EncodedCase{
            "escaped mailto: target", "<a href=\"mailto:%6A%6F%68%6E%40example.com\">", "@", {"john@example.com"}},
        EncodedCase{"MAILTO: in capitals", "<a href=\"MAILTO:jane%40example.com\">", "@", {"jane@example.com"}},
        EncodedCase{"mailto: with a query",
                    "<a href=\"mailto:jane%40example.com?subject=Hi%40there.cn\">Jane</a>",
                    "@",
                    {"jane@example.com"}},
        EncodedCase{
            "full-width reference with the full-width marker", "wang&#65312;example.cn", "＠", {"wang＠example.cn"}},
        EncodedCase{"full-width reference with @", "wang&#65312;example.cn", "@", {}},
        EncodedCase{"Cloudflare text that is no address", "<span data-cfemail=\"" + kIdolmaster + "\">", "@", {}},
        EncodedCase{"Cloudflare value of odd length", "<span data-cfemail=\"" + kJohn.substr(1) + "\">", "@", {}},
        EncodedCase{
            "Cloudflare value that is not hex", "<a href=\"/cdn-cgi/l/email-protection#" + kJohn + "zz\">", "@", {}},
        EncodedCase{"plain and encoded listed once, where first seen",
                    "a&#64;b.cn plain@x.cn a@b.cn",
                    "@",
                    {"plain@x.cn", "a@b.cn"}},
        EncodedCase{"every form on one page, plain ones first, then in page order",
                    "<a href=\"/cdn-cgi/l/email-protection#" + kJane + "\">x</a> ref&#64;example.cn " +
                        "<a href=\"mailto:mail%40example.cn\">plain@example.cn</a> <span data-cfemail=\"" + kJohn +
                        "\">",
                    "@",
                    {"plain@example.cn", "jane@example.com", "ref@example.cn", "mail@example.cn", "john@example.com"}}),
    RowName{});

// Addresses written out for people to type again.
INSTANTIATE_TEST_SUITE_P(
    WrittenOut, EncodedAddresses,
    ::testing::Values(
        EncodedCase{"square brackets with spaces around",
                    "ana.lima [at] cs.uni-example.edu",
                    "@",
                    {"ana.lima@cs.uni-example.edu"}},
        EncodedCase{"round brackets, no spaces", "<p>bo.chen(at)example.org</p>", "@", {"bo.chen@example.org"}},
        EncodedCase{"curly brackets and written-out dots",
                    "cdiaz {at} cs [dot] example [dot] edu",
                    "@",
                    {"cdiaz@cs.example.edu"}},
        EncodedCase{"angle brackets written as references",
                    "d_ivanov &lt;at&gt; lab.example.org",
                    "@",
                    {"d_ivanov@lab.example.org"}},
        EncodedCase{"the sign itself in brackets, and a dot", "gaolei[@]example(.)cn", "@", {"gaolei@example.cn"}},
        EncodedCase{"any letter case, spaces and tabs inside the brackets",
                    "ed [ AT ] mail\t(\tDoT )org",
                    "@",
                    {"ed@mail.org"}},
        EncodedCase{"brackets that do not match stay", "fu [at) example.org gu (at] example.org", "@", {}},
        EncodedCase{"bare words are prose", "meet at the station, write hu at example dot com", "@", {}},
        EncodedCase{"no form over a line's end", "iv\n[at] example.org jo [at]\nexample.org", "@", {}},
        EncodedCase{"plain and written out listed once, plain first",
                    "ka [at] example.org, or ka@example.org",
                    "@",
                    {"ka@example.org"}},
        EncodedCase{"only with the marker @", "wang [at] example.cn wang＠example.cn", "＠", {"wang＠example.cn"}}),
    RowName{});

TEST(EncodedAddressesWrites, OnlyNewAddressesWriteTheCounter) {
    ScanHarness scan;
    // Found again, new, without a domain, rejected.
    scan.scanPage(" ab@cd.ef ab&#64;cd.ef gh&#64;ij.kl x&#64;y &#64;cd.ef ");
    EXPECT_EQ(scan.view.mails.items(), (Mails{"ab@cd.ef", "gh@ij.kl"}));
    EXPECT_EQ(scan.writes("mails"), (Mails{"扫描到的邮件地址: 1", "扫描到的邮件地址: 2"}));
}

TEST(EncodedAddressesStop, AStopAfterThePlainWalkEndsTheTaskBeforeTheDecodedWalk) {
    ScanHarness scan;
    // The hook runs while the engine is writing to the view, so the press lands in the middle of
    // the task and counts as a stop request, not as a new start.
    scan.onWrite = [&](const std::string& line) {
        if (line == "mail+\tab@cd.ef") {
            EngineSteps::press(scan.engine, scan.view.request());
        }
    };
    scan.scanOnce(" ab@cd.ef gh&#64;ij.kl ");
    EXPECT_EQ(scan.view.mails.items(), Mails{"ab@cd.ef"});
    // The closing status text is left out when a task is stopped, so the analysis text stays.
    EXPECT_EQ(scan.view.status, "正在分析页面...");
    EXPECT_TRUE(scan.idle());
}

} // namespace
} // namespace lumeno::test

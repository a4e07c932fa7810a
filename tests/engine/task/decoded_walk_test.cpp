#include "scan_harness.h"
#include "test_pages.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

using Mails = std::vector<std::string>;

// A page as sites write them, with every encoded form among tags, attributes, query strings, style
// and script; scanPage also checks the decoded pieces against the whole decoded copy.
TEST(DecodedWalk, ARealLookingPageListsEveryEncodedAddress) {
    const std::string page = readTestPage("encoded_forms.html");
    ASSERT_FALSE(page.empty());
    ScanHarness scan;
    scan.scanPage(page);
    EXPECT_EQ(
        scan.view.mails.items(),
        (Mails{"info@example.edu", "e.okafor@example.ng", "press@example.org", "grants@example.org",
               "lena.park@example.com", "support@shop.example.net", "events@example.org", "ana.lima@cs.uni-example.edu",
               "bo.chen@example.org", "cdiaz@cs.example.edu", "d_ivanov@lab.example.org", "gaolei@example.cn",
               "fmueller@example.de", "mueller@example.de", "g.rossi@example.it", "h.sato@example.jp"}));
}

TEST(DecodedWalk, OtherMarkersAgreeWithTheWholeCopyToo) {
    const std::string page = readTestPage("encoded_forms.html");
    for (const std::string& marker : std::vector<std::string>{"＠", "&", ";", "-", "a", ">", "%"}) {
        ScanHarness scan;
        scan.scanPage(page, marker);
    }
    // A closing bracket's reference puts that marker in anywhere, not only after a written-out "at".
    for (const std::string& marker : std::vector<std::string>{">", ")", "]"}) {
        ScanHarness scan;
        scan.scanPage("run 2&gt;star.log\na&rpar;x.y\nb&rsqb;z.w\n", marker);
        EXPECT_EQ(scan.view.mails.items().size(), 1U) << marker;
    }
}

// Pages cut into pieces where the decoding steps do and do not reach over a line's end.
TEST(DecodedWalk, PiecesAgreeWithTheWholeCopyAcrossLines) {
    for (const std::string& page : std::vector<std::string>{
             "ab\n&#64;cd.ef\nab&#64;\ncd.ef gh&#64;ij.kl\n",
             "<i data-cfemail\n=\n'5a30351a3136743734'>x</i> and ab@cd.ef &amp;\n",
             "<i data-cfemail =\n  \n\t'5a30351a3136743734'>x</i>\n",
             "<i data-cfemail='5a3b381a\n393e743f3c'>ab@cd.ef &amp;</i>\n",
             "<a href=\"mailto:ab%40cd.ef\nx@y.z\">&amp; q@r.st\n",
             "ab [at]\ncd.ef ab\n[at] cd.ef x [at] y.z &lt;at&gt;\r\n zz [dot] qq@r.st\n",
             "x@y.z &#x40;\n\n\n   \n a&#64;b.c",
             std::string(70, ' ') + "\n&#64;ab.cd x" + std::string(70, '\n') + "at [at] b.c",
         }) {
        ScanHarness scan;
        scan.scanPage(page);
    }
}

// Each encoded form on a line of its own, so that nothing else on the line keeps it, at every offset a
// step of the busy-byte search may begin at and with room after it: each byte is then tested many at
// a time, as on a long page, and not only one by one as at a page's ends; at the page's start, and
// after prose.
TEST(DecodedWalk, PiecesAgreeWithTheWholeCopyWhereverAFormLies) {
    constexpr std::size_t kWidestStep = 64;
    const std::string forms = "an.a [at ] cs.example.edu\n"
                              "bo ( at  ) example.org\n"
                              "cd {at\t} example.edu\n"
                              "dv &lt;at&gt; lab.example.org\n"
                              "ee &lt; AT &gt; example.org\n"
                              "ff [At]example.org &rpar;\n"
                              "gg&#64;example.org\n"
                              "hh&commat;example.org &copy;\n"
                              "<a href=\"mailto:ii%40example.org\">x</a>\n"
                              "<i data-cfemail='5a30351a3136743734'>x</i>\n"
                              "jj [@] example.org\n"
                              "kk [dot] mm@example [dot] org\n"
                              "nn@example.org&amp;\n";
    // After a long stretch of prose the search tests bytes as it does prose's, more loosely.
    std::string prose;
    while (prose.size() < std::size_t{16} * 1024) {
        prose += "Write to the office - it is open on weekdays from nine to five.\n";
    }
    for (const std::string& before : {std::string(), prose}) {
        for (std::size_t shift = 0; shift <= kWidestStep; ++shift) {
            std::string page = before;
            page.append(shift, '-').append(forms).append(2 * kWidestStep, ' ');
            ScanHarness scan;
            scan.scanPage(page);
            EXPECT_EQ(scan.view.mails.items().size(), 13U) << "shifted by " << shift << " after " << before.size();
        }
    }
}

// Prose is searched some kilobytes at a time, and a part of it with no change is decided at its first
// and last marker: a line whose marker and change lie on either side of such a border is decoded all
// the same. The line reaches over 64 KiB, a border whatever the part's size up to that.
TEST(DecodedWalk, ALineAcrossTheSearchsPartsIsDecodedWhole) {
    constexpr std::size_t kBorder = std::size_t{64} * 1024;
    const std::string prose = "Write to the office - it is open on weekdays from nine to five.\n";
    const std::string line = "write to ab@cd&#46;ef today\n";
    for (std::size_t lineStart = kBorder - line.size(); lineStart <= kBorder; ++lineStart) {
        std::string page;
        while (page.size() + 2 * prose.size() < lineStart) {
            page += prose;
        }
        page += "me@home.org "; // another marker in the part, on a line of its own
        page.append(lineStart - page.size() - 1, 'x').append("\n").append(line).append(256, ' ');
        ScanHarness scan;
        scan.scanPage(page);
        EXPECT_EQ(scan.view.mails.items(), (Mails{"me@home.org", "ab@cd.ef"})) << "line at " << lineStart;
    }
}

// References next to addresses, as listings write them, and the forms they may be part of: those
// passed over and those decoded, on their own line and all on one page, with markers a reference is
// written with and markers it decodes to.
TEST(DecodedWalk, ReferencesNextToAddressesAgreeWithTheWholeCopy) {
    const std::vector<std::string> lines{
        "Ann Lee &lt;ann.lee@example.org&gt;\n",
        "Bo Chen &mdash; bo@example.org &amp; co&nbsp;&copy;\n",
        "cc&amp;dd@ee.example&amp;\n",
        "ff@gg.example&hellip;&period;hh\n",
        "ii &lpar;jj@kk.example&rpar; &lsqb;ll&rsqb;\n",
        "mm&lt;at&gt;nn.example\n",
        "oo@pp &lt;dot&gt; example\n",
        "qq@rr &lt; DOT&gt;example (dot&rpar;org\n",
        "ss@tt&lpar;.) example &lbrace;@&rbrace;uu.vv\n",
        "ww &lt;&#97;t&gt; xx.example yy@zz &lpar;&#100;ot) example\n",
        "&ltab@cd.ef &gtgh@ij.kl\n",
        "mn&Tab;@op.qr st@uv&NewLine;wx.yz\n",
        "ab＠cd.ef&lt;gh＠ij.kl&gt;&mdash;\n",
        "run 2&gt;ab.log a&semi;b@c.d\n",
    };
    std::string all;
    for (const std::string& line : lines) {
        all += line;
    }
    for (const std::string marker : {"@", "＠", "<", ">", ";", "&", "a", "—", ")"}) {
        for (const std::string& line : lines) {
            ScanHarness scan;
            scan.scanPage(line, marker);
        }
        ScanHarness scan;
        scan.scanPage(all, marker);
    }
    ScanHarness scan;
    scan.scanPage(all);
    EXPECT_EQ(scan.view.mails.items(),
              (Mails{"ann.lee@example.org", "bo@example.org", "dd@ee.example", "ff@gg.example", "jj@kk.example",
                     "ltab@cd.ef", "gtgh@ij.kl", "b@c.d", "mm@nn.example", "oo@pp.example", "qq@rr.example.org",
                     "ss@tt.example", "tt.example@uu.vv", "ww@xx.example", "yy@zz.example", "ab@cd.ef", "gh@ij.kl"}));
}

// Prose dense with addresses is searched for every change with its markers, and a piece is kept for
// a change beside a marker or for what may put one in, its other markers costing nothing: lines of
// each kind, a line without a marker among them, and the parts' borders falling at every place of
// a few lines (the line that straddles a border is looked at as in HTML).
TEST(DecodedWalk, ProseDenseWithAddressesAgreesWithTheWholeCopy) {
    struct Kind {
        std::string line; // "{}" stands for the line's number
        std::size_t addresses;
    };
    const std::vector<Kind> kinds{
        {"E-mail: a{}@example.org, or b{}@example.org.\n", 2},          // markers alone
        {"Ann Lee &lt;ann{}@example.org&gt; and c{}@example.org\n", 2}, // references that change nothing
        {"see d{}@ex&#46;org\n", 1},                                    // a change beside a marker
        {"write e{}&#64;example.org\n", 1},                             // the marker encoded
        {"sales [at] f{}.example.org, g{}@example.org\n", 2},           // written out beside a marker
        {"Home &amp; news (h{}.example.org) &gt;\n", 0},                // changes and no marker
        {"邮箱：i{}@example.cn＠ [AT] x\n", 1},                         // look-alikes
    };
    constexpr std::size_t kPart = std::size_t{16} * 1024;
    for (std::size_t shift = 0; shift < 120; shift += 17) {
        std::string page(shift, ' ');
        std::size_t addresses = 0;
        for (std::size_t line = 0; page.size() < 3 * kPart; ++line) {
            const Kind& kind = kinds[line % kinds.size()];
            std::string text = kind.line;
            for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}")) {
                text.replace(at, 2, std::to_string(line));
            }
            page += text;
            addresses += kind.addresses;
        }
        ScanHarness scan;
        scan.scanPage(page);
        EXPECT_EQ(scan.view.mails.items().size(), addresses) << "shifted by " << shift;
    }
}

// A part read as HTML looks only at its markers and what may put one in; the next, read as prose after
// its many markers, at its changes and at its first marker, whose line may begin in the part before
// with a change there.
TEST(DecodedWalk, ALineFromAPartReadAsHtmlIntoProseIsDecodedWhole) {
    constexpr std::size_t kPart = std::size_t{16} * 1024;
    const auto fill = [](std::string& page, std::size_t to, const std::string& line) {
        while (page.size() + line.size() < to) {
            page += line;
        }
        page.append(to - page.size() - 1, ' ').append("\n");
    };
    for (std::size_t before = 1; before <= 8; ++before) {
        std::string page;
        fill(page, kPart, "<td>1&#160;KB</td>\n");
        fill(page, 2 * kPart - 64, "E-mail: ab@example.org\n");
        // The reference begins `before` bytes before the border, the address's marker after it.
        page.append(64 - before - 2, ' ').append("zz&period;ab@cd.ef\n");
        page += "home &amp; news\nE-mail: cd@example.org\n";
        page.append(kPart, ' ');
        ScanHarness scan;
        scan.scanPage(page);
        EXPECT_EQ(scan.view.mails.items(), (Mails{"ab@example.org", "ab@cd.ef", "cd@example.org", "zz.ab@cd.ef"}))
            << before;
    }
}

// Pieces are decoded a few hundred kilobytes at a time, and a longer one where it lies.
TEST(DecodedWalk, ManyPiecesAndALongOneAgreeWithTheWholeCopy) {
    std::string page;
    for (int line = 0; page.size() < std::size_t{600} * 1024; ++line) {
        page += "<p>u" + std::to_string(line) + "&#64;example.org &amp; more</p>\n";
    }
    page += "<p>" + std::string(std::size_t{300} * 1024, 'x') + " long&#64;example.org</p>\n";
    page += "<p>last&#64;example.org</p>";
    ScanHarness scan;
    scan.scanPage(page);
    const auto& mails = scan.view.mails.items();
    ASSERT_GE(mails.size(), 2U);
    EXPECT_EQ(mails[mails.size() - 2], "long@example.org");
    EXPECT_EQ(mails.back(), "last@example.org");
}

} // namespace
} // namespace lumeno::test

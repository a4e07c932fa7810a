// Which pieces of a page the finder keeps for decoding: the references listings of addresses write
// around them change nothing the walk finds, and are passed over; those that may are not.

#include "encoded_pieces.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

std::size_t piecesKept(const std::string& page, const std::string& marker) {
    const WrittenOutAddresses writtenOut = marker == "@" ? WrittenOutAddresses::Decoded : WrittenOutAddresses::Kept;
    EncodedPieceFinder finder(page, marker, writtenOut, VectorWidth::Scalar);
    finder.scan(0, page.size());
    return finder.finish().size();
}

TEST(EncodedPieceFinder, PassesOverReferencesThatChangeNothingTheWalkFinds) {
    const std::vector<std::string> lines{
        "<li>Ann Lee &lt;ann.lee@example.org&gt;</li>\n",
        "<li>Bo Chen &mdash; bo@example.org &amp; more&nbsp;&copy;</li>\n",
        "<td>cc@dd.example&hellip;&rsquo;</td>\n",
        "ee &lpar;ff@gg.example&rpar;\n",
        "hh@ii.example &CounterClockwiseContourIntegral;\n", // the longest name
    };
    for (const std::string& line : lines) {
        for (const std::string marker : {"@", "＠"}) {
            EXPECT_EQ(piecesKept(line, marker), 0U) << line << " with " << marker;
        }
    }
}

TEST(EncodedPieceFinder, KeepsReferencesThatMayChangeWhatTheWalkFinds) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ab&period;cd@ef.gh\n", "@"},             // an address character
        {"ab@cd&lt;ef.gh\n", "<"},                 // the marker itself
        {"ab&ltcd@ef.gh\n", "@"},                  // written without ";": letters after it may be its name
        {"ab@example &lt;dot&gt; org\n", "@"},     // a written-out form in brackets written as references
        {"ab@example (dot&rpar; org\n", "@"},      // its closing bracket alone
        {"ab@example &lsqb;.] org\n", "@"},        // its opening bracket alone
        {"ab@example &lpar;&#100;ot) org\n", "@"}, // and an encoded word after it
        {"ab&Tab;@cd.ef\n", "@"},                  // a blank
    };
    for (const auto& [line, marker] : cases) {
        EXPECT_EQ(piecesKept(line, marker), 1U) << line << " with " << marker;
    }
}

} // namespace
} // namespace lumeno

/*
 * Feeds short texts to decodeCharacterReferences and compares the whole result, so characters that
 * must stay as written are checked along with those that are decoded. A row also says where its
 * text stands, in running text or in an attribute value, because a name without its semicolon is
 * treated differently in the two. Rows reach the single test body through gtest's parameters, so a
 * new rule needs only a new row.
 */
#include "case_names.h"
#include "html_entities.h"

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

struct ReferenceCase {
    const char* name;
    std::string text;
    ReferenceSite site;
    std::string expected;
};

// gtest prints a failing parameter through this operator; without it the struct would appear as a
// dump of its bytes.
std::ostream& operator<<(std::ostream& out, const ReferenceCase& c) {
    return out << c.name;
}

class ReferenceRules : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceRules, DecodesAsHtmlDoes) {
    const ReferenceCase& c = GetParam();
    EXPECT_EQ(decodeCharacterReferences(c.text, c.site), c.expected);
}

constexpr auto kText = ReferenceSite::Text;
constexpr auto kAttribute = ReferenceSite::AttributeValue;

// In "&notit;" no name fits as far as the semicolon, so the longest known beginning, "&not",
// becomes U+00AC and "it;" stays. Digits are read as far as the base allows: "&#64b" stops at "b"
// and gives "@", while "&#x40e" takes the "e" as a digit and gives U+040E.
INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceRules,
    ::testing::Values(ReferenceCase{"named", "a&commat;b&period;c", kText, "a@b.c"},
                      ReferenceCase{"named of two code points", "&nGt;", kText, "\u226B\u20D2"},
                      ReferenceCase{"longest name", "&CounterClockwiseContourIntegral;", kText, "\u2233"},
                      ReferenceCase{"longest match wins", "&notin; &notit;", kText, "\u2209 \u00ACit;"},
                      ReferenceCase{"names are case-sensitive", "&AMP; &Amp;", kText, "& &Amp;"},
                      ReferenceCase{"unknown names and bare ampersands stay", "AT&T &bogus; a && b &", kText,
                                    "AT&T &bogus; a && b &"},
                      ReferenceCase{"legacy name without semicolon in text", "&copy2026 &amp", kText, "\u00A92026 &"},
                      ReferenceCase{"legacy name before = or alphanumeric in an attribute", "?a=1&copy=2&not1",
                                    kAttribute, "?a=1&copy=2&not1"},
                      ReferenceCase{"legacy name elsewhere in an attribute", "a&amp b&lt;c", kAttribute, "a& b<c"},
                      ReferenceCase{"semicolon form in an attribute", "?a=1&copy;=2", kAttribute, "?a=1\u00A9=2"},
                      ReferenceCase{"numeric without semicolon", "a&#64b &#x40;c", kText, "a@b @c"},
                      ReferenceCase{"hex digits are taken greedily", "&#x40e", kText, "\u040E"},
                      ReferenceCase{"leading zeros", "&#0000000000064;&#x000040;", kText, "@@"},
                      ReferenceCase{"zero, surrogate and past U+10FFFF give U+FFFD", "&#0;&#xD800;&#x110000;", kText,
                                    "\uFFFD\uFFFD\uFFFD"},
                      ReferenceCase{"a number too long for any type", "&#99999999999999999999999;x", kText, "\uFFFDx"},
                      ReferenceCase{"C1 controls as Windows-1252", "&#128;&#x9F;&#x81;", kText, "\u20AC\u0178\u0081"},
                      ReferenceCase{"no digits, no reference", "&#; &#x; &#xg; &#", kText, "&#; &#x; &#xg; &#"}),
    RowName{});

} // namespace
} // namespace lumeno::test

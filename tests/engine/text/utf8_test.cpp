#include "utf8.h"

#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace lumeno::utf8 {
namespace {

// Each sequence after ASCII runs of every length across several sixteen-byte steps, and before
// more ASCII: the verdict depends on the sequence alone.
TEST(Utf8, IsValidJudgesASequenceWhereverTheAsciiAroundItEnds) {
    struct Case {
        std::string_view bytes;
        bool valid;
    };
    const std::array<Case, 11> cases{{
        {"", true},
        {"\xC3\xA9", true},          // é
        {"\xEF\xBC\xA0", true},      // ＠
        {"\xF0\x9F\x93\xA7", true},  // 📧
        {"\x7F", true},              // the last ASCII byte
        {"\x80", false},             // a continuation byte alone
        {"\xC3", false},             // a lead byte without its continuation
        {"\xC0\xAF", false},         // an overlong "/"
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xEF\xBC", false},         // cut short
    }};
    for (const auto& [bytes, valid] : cases) {
        for (std::size_t before = 0; before < 40; ++before) {
            const std::string text = std::string(before, 'a') + std::string(bytes) + std::string(before % 7, 'z');
            ASSERT_EQ(isValid(text), valid)
                << "sequence " << testing::PrintToString(std::string(bytes)) << " after " << before << " ASCII bytes";
        }
    }
}

// What a text format writes for bytes that may not be UTF-8, and what a marker may be: a byte of no
// character is escaped one by one, however its neighbours begin; a character goes through whole.
TEST(Utf8, PercentEscapingLeavesCharactersAndEscapesEveryOtherByte) {
    const struct {
        std::string_view bytes;
        std::string escaped;
        bool oneCharacter;
    } cases[] = {
        {"", "", false},
        {"@", "@", true},
        {"\xEF\xBC\xA0", "\xEF\xBC\xA0", true}, // the full-width "＠"
        {"\xff", "%FF", false},
        {"\xe4\xb8", "%E4%B8", false},                        // a character cut short
        {"caf\xff\xe4\xb8\xad", "caf%FF\xe4\xb8\xad", false}, // a stray byte before a whole character
        {"\xed\xa0\x80", "%ED%A0%80", false},                 // a surrogate is no character
        {"100%", "100%", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::percentEscaped(c.bytes), c.escaped) << c.escaped;
        EXPECT_TRUE(utf8::isValid(utf8::percentEscaped(c.bytes)));
        EXPECT_EQ(utf8::isSingleCharacter(c.bytes), c.oneCharacter) << c.escaped;
    }
}

} // namespace
} // namespace lumeno::utf8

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

} // namespace
} // namespace lumeno::utf8

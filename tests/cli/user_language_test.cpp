// Filling a message's values in, as a translation may order them.

#include "user_language.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(FilledMessage, ValuesGoWhereThePatternSays) {
    const struct {
        std::string_view pattern;
        std::string expected;
    } cases[] = {
        {"cannot read %s", "cannot read a"},
        {"%s of %s", "a of b"},
        {"%2$s 内少于 %1$s", "b 内少于 a"},
        {"crawling %1$s%% %2$s", "crawling a% b"},
        {"%s %s %s", "a b "},   // a value the caller did not give is left empty
        {"%4$s|%d|%", "|%d|%"}, // anything else is the pattern's own text
        {"100%", "100%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filled(c.pattern, {"a", "b"}), c.expected) << c.pattern;
    }
}

} // namespace
} // namespace lumeno

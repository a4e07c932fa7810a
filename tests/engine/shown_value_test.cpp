/*
 * Checks the writing of a number after a label and the counting up of a number held as decimal
 * text.
 */
#include "shown_value.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(ShownNumber, HasALeadingSpaceWhereTheSignWouldStand) {
    EXPECT_EQ(withShownNumber("n:", 1), "n: 1");
    EXPECT_EQ(withShownNumber("n:", 33), "n: 33");
    EXPECT_EQ(withShownNumber("n:", -3), "n:-3");
}

TEST(DecimalText, IncrementsWithCarry) {
    // The carry runs leftwards: 199 turns both nines to 0 and raises the 1, while 999 gains a
    // digit.
    for (const auto& [before, after] : {std::pair{"0", "1"}, {"9", "10"}, {"199", "200"}, {"999", "1000"}}) {
        std::string digits = before;
        incrementDecimalText(digits);
        EXPECT_EQ(digits, after);
    }
    std::string shown;
    appendShownDecimalText(shown, "10");
    EXPECT_EQ(shown, " 10");
}

} // namespace
} // namespace lumeno

/*
 * Checks that a positive number is set off from its label by a space and a negative one by its
 * minus sign alone.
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

} // namespace
} // namespace lumeno

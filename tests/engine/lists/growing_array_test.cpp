#include "growing_array.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Grown one value at a time from the heap into blocks of its own mapping and on, each value where
// it was put; copies and moves carry every value.
TEST(GrowingArray, KeepsEveryValueAsItGrowsPastTheHeapAndIsCopiedOrMoved) {
    constexpr std::uint64_t kCount = 3'000'000; // 24 MB: several remappings past the heap
    GrowingArray<std::uint64_t> values;
    for (std::uint64_t i = 0; i < kCount; ++i) {
        values.push_back(i * 7);
    }
    const std::array<std::uint64_t, 3> tail{1, 2, 3};
    values.append(tail.data(), tail.size());
    ASSERT_EQ(values.size(), kCount + 3);
    for (std::uint64_t i = 0; i < kCount; i += 9973) {
        ASSERT_EQ(values[i], i * 7) << i;
    }
    EXPECT_EQ(values.at(kCount + 2), 3U);
    EXPECT_THROW((void)values.at(kCount + 3), std::out_of_range);

    GrowingArray<std::uint64_t> copy = values;
    GrowingArray<std::uint64_t> moved = std::move(values);
    EXPECT_EQ(copy.size(), kCount + 3);
    EXPECT_EQ(moved.size(), kCount + 3);
    EXPECT_EQ(copy[kCount - 1], (kCount - 1) * 7);
    EXPECT_EQ(moved[kCount - 1], (kCount - 1) * 7);

    copy.clear();
    EXPECT_TRUE(copy.empty());
    copy.push_back(5);
    EXPECT_EQ(copy.at(0), 5U);
    moved = copy;
    EXPECT_EQ(moved.size(), 1U);
    EXPECT_EQ(moved.at(0), 5U);
}

} // namespace
} // namespace lumeno

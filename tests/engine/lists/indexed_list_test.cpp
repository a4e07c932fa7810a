#include "indexed_list.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(IndexedList, FindsEveryAppendedTextAndNothingElseAcrossGrowth) {
    // Enough entries that the texts, their ends and the table all grow from small heap blocks into
    // blocks of their own mapping.
    constexpr int kCount = 300000;
    IndexedList list;
    EXPECT_FALSE(list.contains(""));
    for (int i = 0; i < kCount; ++i) {
        list.append("item" + std::to_string(i));
    }
    ASSERT_EQ(list.size(), std::size_t{kCount});
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(list.contains("item" + std::to_string(i))) << i;
        ASSERT_EQ(list.at(static_cast<std::size_t>(i)), "item" + std::to_string(i));
    }
    EXPECT_FALSE(list.contains("item" + std::to_string(kCount)));
    EXPECT_FALSE(list.contains("item"));
    EXPECT_THROW((void)list.at(kCount), std::out_of_range);
}

TEST(IndexedList, KeepsOrderRepeatsAndEmptyTextsAndClears) {
    IndexedList list;
    list.append("b");
    list.append("");
    list.append("b");
    EXPECT_EQ(list.items(), (std::vector<std::string>{"b", "", "b"}));
    EXPECT_TRUE(list.contains(""));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.contains("b"));
    list.append("c");
    EXPECT_TRUE(list.contains("c"));
}

TEST(IndexedList, AppendIfNewAppendsEachTextOnceAndSaysWhetherItDid) {
    IndexedList list;
    EXPECT_TRUE(list.appendIfNew("a"));
    EXPECT_FALSE(list.appendIfNew("a"));
    for (int i = 0; i < 100; ++i) { // across growth of the table
        EXPECT_TRUE(list.appendIfNew("n" + std::to_string(i)));
    }
    EXPECT_FALSE(list.appendIfNew("n42"));
    EXPECT_TRUE(list.appendIfNew(""));
    EXPECT_EQ(list.size(), 102U);
    EXPECT_EQ(list.at(0), "a");
    EXPECT_TRUE(list.contains("n99"));
}

} // namespace
} // namespace lumeno

// The page of each address, kept as runs.

#include "found_on_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(FoundOnList, KeepsThePageOfEveryEntryAcrossRunsAndMerges) {
    FoundOnList list;
    const std::vector<std::string> pages{"a", "a", "b", "a", "a", "a", "c"};
    for (const std::string& page : pages) {
        list.append(page);
    }
    FoundOnList more;
    more.append("c"); // continues the last run
    more.append("d");
    list.appendAll(more);
    const std::vector<std::string> expected{"a", "a", "b", "a", "a", "a", "c", "c", "d"};
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.at(i), expected[i]) << i;
    }
    EXPECT_THROW((void)list.at(expected.size()), std::out_of_range);
    list.clear();
    EXPECT_EQ(list.size(), 0U);
    EXPECT_THROW((void)list.at(0), std::out_of_range);
    list.append("e");
    EXPECT_EQ(list.at(0), "e");
}

} // namespace
} // namespace lumeno

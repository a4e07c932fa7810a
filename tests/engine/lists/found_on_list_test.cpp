// The lists the window shows its results from: the page of each address kept as runs, and the
// texts kept as what they do not share with their neighbour.

#include "found_on_list.h"
#include "shared_ends_list.h"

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

TEST(SharedEndsList, GivesBackEveryTextWhateverItSharesWithTheOneBefore) {
    std::vector<std::string> texts{
        "u1@example.com",
        "u2@example.com",
        "u2@example.com",
        "",
        "x",
        "",
        "u10@example.com",
        "u100@example.com",
        "u10@example.com",
        "ab",
        "aab",
        "aba",
        "abab",
        "ab",
        std::string(300, 'q'),
        std::string(200, 'q') + "r",
        "中文@例子.中国",
        "中@例子.中国",
        "\xe4\xb8\xad",
        "\xe4\xb8\xad\xe6",
    };
    // Numbered addresses over many whole texts kept every 32, with a long one now and then.
    for (int i = 0; i < 200; ++i) {
        texts.push_back("user" + std::to_string(i * 7 % 1000) + (i % 50 == 0 ? std::string(150, 'x') : "") + "@mail" +
                        std::to_string(i % 3) + ".example.org");
    }
    SharedEndsList list;
    for (const std::string& text : texts) {
        list.append(text);
    }
    ASSERT_EQ(list.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(list.at(i), texts[i]) << i;
    }
    std::vector<std::string> visited;
    list.forEach([&](std::size_t index, std::string_view text) {
        EXPECT_EQ(index, visited.size());
        visited.emplace_back(text);
    });
    EXPECT_EQ(visited, texts);
    EXPECT_THROW((void)list.at(texts.size()), std::out_of_range);

    list.clear();
    EXPECT_TRUE(list.empty());
    list.append("u2@example.com"); // shares nothing with the text before the clear
    EXPECT_EQ(list.at(0), "u2@example.com");
}

} // namespace
} // namespace lumeno

// The window's result lists keep their texts as what they do not share with their neighbour.

#include "shared_ends_list.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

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

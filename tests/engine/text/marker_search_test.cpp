#include "marker_search.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Every marker length, at every place of texts long enough to span several sixteen-byte steps,
// among bytes that match the marker's first or last byte alone, searched from every position:
// the answer is always std::string_view::find's.
TEST(MarkerSearch, AnswersAsFindDoesForEveryPlaceAndStart) {
    for (const std::string marker : {"@", "é", "＠", "\xF0\x9F\x93\xA7", "ab"}) {
        const std::string firstOnly = marker.substr(0, 1) + "x";
        const std::string lastOnly = "x" + marker.substr(marker.size() - 1);
        for (std::size_t length = 0; length < 70; ++length) {
            for (std::size_t place = 0; place + marker.size() <= length + marker.size(); ++place) {
                std::string text;
                while (text.size() < length) {
                    text += (text.size() / 3 % 2 == 0) ? firstOnly : lastOnly;
                }
                text.resize(length);
                if (place + marker.size() <= text.size()) {
                    text.replace(place, marker.size(), marker);
                }
                for (std::size_t from = 0; from <= text.size() + 1; ++from) {
                    ASSERT_EQ(findMarker(text, marker, from), std::string_view(text).find(marker, from))
                        << "marker " << marker << ", text " << text << ", from " << from;
                }
            }
        }
    }
}

TEST(MarkerSearch, FindsTheFirstOfSeveralAndAcceptsAnEmptyMarkerAsFindDoes) {
    const std::string text = std::string(40, '.') + "＠" + std::string(17, ',') + "＠＠";
    EXPECT_EQ(findMarker(text, "＠", 0), 40U);
    EXPECT_EQ(findMarker(text, "＠", 41), 60U);
    EXPECT_EQ(findMarker(text, "＠", 61), 63U);
    EXPECT_EQ(findMarker(text, "＠", 64), std::string_view::npos);
    EXPECT_EQ(findMarker(text, "", 5), 5U);
}

} // namespace
} // namespace lumeno

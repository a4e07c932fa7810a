// The runs of address characters, found sixteen bytes a step, against the same runs found one byte at
// a time: every byte value inside, at and past the end of a step, near the text's ends and limits.

#include "address_chars.h"

#include <string>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

std::size_t endOneByOne(const AddressChars& chars, std::string_view text, std::size_t from, std::size_t limit) {
    while (from < limit && chars.contains(text[from])) {
        ++from;
    }
    return from;
}

std::size_t beginOneByOne(const AddressChars& chars, std::string_view text, std::size_t to, std::size_t limit) {
    while (to > limit && chars.contains(text[to - 1])) {
        --to;
    }
    return to;
}

TEST(AddressChars, RunsAreThoseOfOneByteAtATime) {
    constexpr std::size_t kLength = 70;
    for (const AddressChars* chars : {&kAfterMarker, &kBeforeMarker}) {
        for (int byte = 0; byte < 256; ++byte) {
            for (const std::size_t stop :
                 {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{33}, kLength - 1}) {
                std::string text(kLength, 'a');
                text[stop] = static_cast<char>(byte);
                text[kLength / 2] = static_cast<char>(byte); // a second one, where a run from the middle meets it
                for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{20}, kLength / 2 + 1}) {
                    for (const std::size_t reach : {std::size_t{3}, std::size_t{16}, std::size_t{50}}) {
                        const std::size_t limit = std::min(kLength, at + reach);
                        EXPECT_EQ(chars->runEnd(text, at, limit), endOneByOne(*chars, text, at, limit))
                            << byte << " at " << stop << " from " << at << " to " << limit;
                        const std::size_t to = kLength - at;
                        const std::size_t low = to > reach ? to - reach : 0;
                        EXPECT_EQ(chars->runBegin(text, to, low), beginOneByOne(*chars, text, to, low))
                            << byte << " at " << stop << " back from " << to << " to " << low;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace lumeno

#pragma once

#include <cstddef>
#include <string_view>

namespace lumeno::utf8 {

// Number of characters (code points) in valid UTF-8 text: every byte that does not continue a
// multi-byte sequence starts a character.
inline std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return count;
}

inline bool isSingleCharacter(std::string_view text) {
    return !text.empty() && length(text) == 1;
}

} // namespace lumeno::utf8

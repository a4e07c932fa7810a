#pragma once

#include <cstddef>
#include <string>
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

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
// glibc's iconv lets code points past U+10FFFF through, hence a check of our own.
bool isValid(std::string_view bytes);

// `bytes` as UTF-8 with each ill-formed part replaced by U+FFFD, one per maximal ill-formed
// subpart as browsers do; every well-formed character, ASCII included, stays as it is.
std::string repaired(std::string_view bytes);

// Appends `codePoint` in UTF-8; the caller passes a Unicode scalar value (no surrogate, at most
// U+10FFFF).
void appendCodePoint(std::string& out, char32_t codePoint);

} // namespace lumeno::utf8

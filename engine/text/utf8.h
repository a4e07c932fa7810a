#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeno::utf8 {

// A byte of the second, third or fourth place of a multi-byte character, never the start of one.
constexpr bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// Number of characters (code points) in valid UTF-8 text: every byte that does not continue a
// multi-byte sequence starts a character.
inline std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += isContinuationByte(c) ? 0 : 1;
    }
    return count;
}

// The end of the run of ASCII bytes from `lowest` up that starts at `from`: the bulk of most
// pages, taken sixteen bytes a step. With `lowest` 0 every ASCII byte counts; with ' ' the
// printable ones. `lowest` is ASCII.
std::size_t asciiRunEnd(std::string_view bytes, std::size_t from, char lowest = 0);

struct Character {
    char32_t codePoint; // meaningful only when well-formed
    std::size_t length; // bytes the character takes, or those of the maximal ill-formed subpart
    bool wellFormed;
};

// The character that starts at `bytes[at]` (`at` < size), checked against the table of well-formed
// byte sequences of the Unicode standard (chapter 3, table 3-7). Inline: the page-source rows and
// the validation of every downloaded page call it once a character.
inline Character decodeAt(std::string_view bytes, std::size_t at) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned lead = byteAt(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t trailCount = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailCount = 1;
    } else if (lead == 0xE0) {
        trailCount = 2;
        low = 0xA0;
    } else if (lead == 0xED) {
        trailCount = 2;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        trailCount = 2;
    } else if (lead == 0xF0) {
        trailCount = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trailCount = 3;
    } else if (lead == 0xF4) {
        trailCount = 3;
        high = 0x8F;
    } else {
        return {0, 1, false};
    }
    char32_t codePoint = lead & (0x7FU >> (trailCount + 1));
    for (std::size_t trail = 1; trail <= trailCount; ++trail) {
        if (at + trail >= bytes.size() || byteAt(at + trail) < low || byteAt(at + trail) > high) {
            return {0, trail, false};
        }
        codePoint = (codePoint << 6U) | (byteAt(at + trail) & 0x3FU);
        // Only the first trail byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, trailCount + 1, true};
}

// One well-formed character: a marker, say. A lone byte of no character is none.
inline bool isSingleCharacter(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const Character character = decodeAt(text, 0);
    return character.wellFormed && character.length == text.size();
}

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
// glibc's iconv lets code points past U+10FFFF through, hence a check of our own.
bool isValid(std::string_view bytes);

// `bytes` as UTF-8 with each ill-formed part replaced by U+FFFD, one per maximal ill-formed
// subpart as browsers do; every well-formed character, ASCII included, stays as it is.
std::string repaired(std::string_view bytes);

// `bytes` as text that holds UTF-8 alone, the way an address of a page writes a raw byte: each byte
// of no character becomes "%HH" (upper-case hex), every character stays as it is. The text formats
// of a run's results (JSON, CSV, plain text, SQLite's TEXT columns) write what they are given so.
std::string percentEscaped(std::string_view bytes);
void appendPercentEscaped(std::string& out, std::string_view bytes);

// Appends `codePoint` in UTF-8; the caller passes a Unicode scalar value (no surrogate, at most
// U+10FFFF).
void appendCodePoint(std::string& out, char32_t codePoint);

} // namespace lumeno::utf8

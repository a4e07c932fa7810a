/*
 * Checks, repairs and writes UTF-8 without SIMD. sequenceAt judges the bytes at one position and
 * says how many to step over; isValid stops at the first ill-formed sequence, while repaired goes
 * on and puts U+FFFD in its place. appendCodePoint works the other way, from a number to bytes,
 * and does not check its range.
 */
#include "utf8.h"

namespace lumeno::utf8 {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length is at least 1 even for ill-formed bytes, which is what keeps the loops below moving
// forward.
struct Sequence {
    std::size_t length; // bytes the sequence takes, or the maximal ill-formed subpart
    bool wellFormed;
};

// The sequence starting at `bytes[at]`, checked against the table of well-formed byte sequences of
// the Unicode standard (chapter 3, table 3-7).
Sequence sequenceAt(std::string_view bytes, std::size_t at) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned lead = byteAt(at);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t trailCount = 0;
    // The range allowed for the next trail byte; some leads narrow it for the first one.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailCount = 1;
    } else if (lead == 0xE0) {
        trailCount = 2;
        // E0 80 to E0 9F would be overlong forms of characters below U+0800.
        low = 0xA0;
    } else if (lead == 0xED) {
        trailCount = 2;
        // ED A0 and up would encode the surrogates from U+D800.
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        trailCount = 2;
    } else if (lead == 0xF0) {
        trailCount = 3;
        // F0 80 to F0 8F would be overlong forms of characters below U+10000.
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trailCount = 3;
    } else if (lead == 0xF4) {
        trailCount = 3;
        // F4 90 and up would go past U+10FFFF.
        high = 0x8F;
    } else {
        // A continuation byte with no lead, C0 or C1 (overlong only), or F5 and up.
        return {1, false};
    }
    for (std::size_t trail = 1; trail <= trailCount; ++trail) {
        // The bounds test comes first, so a sequence cut off by the end is ill-formed and not read
        // past.
        if (at + trail >= bytes.size() || byteAt(at + trail) < low || byteAt(at + trail) > high) {
            // The count covers the lead and the trails accepted so far: F0 9F 98 before "x" fails
            // at trail 3 and gives 3, leaving "x" to be read by itself.
            return {trail, false};
        }
        // Only the first trail byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return {trailCount + 1, true};
}

} // namespace

bool isValid(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = sequenceAt(bytes, at);
        if (!sequence.wellFormed) {
            return false;
        }
        at += sequence.length;
    }
    return true;
}

std::string repaired(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t wellFormedFrom = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = sequenceAt(bytes, at);
        if (!sequence.wellFormed) {
            text.append(bytes.substr(wellFormedFrom, at - wellFormedFrom));
            text.append(kReplacementCharacter);
            // The next stretch to copy starts after the ill-formed bytes, so they never reach the
            // result.
            wellFormedFrom = at + sequence.length;
        }
        at += sequence.length;
    }
    text.append(bytes.substr(wellFormedFrom));
    return text;
}

void appendCodePoint(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // U+1F600 gives F0 9F 98 80: three bits go in the lead, then six in each of three trail
        // bytes.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace lumeno::utf8

/*
 * Checks, repairs and writes UTF-8. The functions that read bytes walk them with decodeAt, whose
 * length says how far to move on, whether or not the bytes form a character. Validation skips
 * ASCII runs first, while repairing and escaping copy whole well-formed stretches and change only
 * what lies between them.
 */
#include "utf8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumeno::utf8 {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

std::size_t asciiRunEnd(std::string_view bytes, std::size_t from, char lowest) {
#ifdef __SSE2__
    constexpr std::size_t kStep = 16;
    const __m128i floor = _mm_set1_epi8(lowest);
    for (; from + kStep <= bytes.size(); from += kStep) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
        // Compared as signed bytes, those from 0x80 up are negative: one comparison finds them and
        // the bytes below `lowest`.
        if (const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(block, floor))); stops != 0) {
            return from + static_cast<std::size_t>(__builtin_ctz(stops));
        }
    }
#endif
    // Takes the last bytes, fewer than sixteen, or all of them without SSE2. The test against 0x80
    // is needed where plain char is unsigned, since a high byte would then pass the test against
    // `lowest`.
    while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) < 0x80 && bytes[from] >= lowest) {
        ++from;
    }
    return from;
}

bool isValid(std::string_view bytes) {
    // The run ends at the end of the bytes or at one from 0x80 up, so decodeAt is called only
    // inside the bytes and only for non-ASCII ones.
    for (std::size_t at = asciiRunEnd(bytes, 0); at < bytes.size(); at = asciiRunEnd(bytes, at)) {
        const Character character = decodeAt(bytes, at);
        if (!character.wellFormed) {
            return false;
        }
        at += character.length;
    }
    return true;
}

std::string repaired(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t wellFormedFrom = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const Character character = decodeAt(bytes, at);
        if (!character.wellFormed) {
            text.append(bytes.substr(wellFormedFrom, at - wellFormedFrom));
            text.append(kReplacementCharacter);
            // For E2 82 followed by "b", decodeAt reports length 2: one U+FFFD stands for both
            // bytes, and the next stretch starts at "b".
            wellFormedFrom = at + character.length;
        }
        at += character.length;
    }
    // An ill-formed length never reaches past the end, so this start is at most the size and
    // substr does not throw; the stretch may be empty.
    text.append(bytes.substr(wellFormedFrom));
    return text;
}

void appendPercentEscaped(std::string& out, std::string_view bytes) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::size_t wellFormedFrom = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const Character character = decodeAt(bytes, at);
        if (character.wellFormed) {
            at += character.length;
            continue;
        }
        // Byte by byte: the bytes after a broken lead may start characters of their own.
        out.append(bytes.substr(wellFormedFrom, at - wellFormedFrom));
        // Unsigned, so that the shift below gives a table index from 0 to 15. E2 82 before "b"
        // comes out as "%E2%82b", one escape a byte.
        const auto byte = static_cast<unsigned char>(bytes[at]);
        out += '%';
        out += kHex[byte >> 4U];
        out += kHex[byte & 0xFU];
        ++at;
        wellFormedFrom = at;
    }
    out.append(bytes.substr(wellFormedFrom));
}

std::string percentEscaped(std::string_view bytes) {
    std::string text;
    // A lower bound only: each escaped byte grows to three.
    text.reserve(bytes.size());
    appendPercentEscaped(text, bytes);
    return text;
}

void appendCodePoint(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC gives E2 82 AC: the top four bits go in the lead, then six in each trail byte.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace lumeno::utf8

#include "written_out_addresses.h"

#include "ascii.h"
#include "encoded_forms.h"

#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumeno {
namespace {

using encoded_forms::closingBracketOf;
using encoded_forms::isBlank;
using encoded_forms::kOpeningBrackets;
using encoded_forms::kWrittenAt;
using encoded_forms::kWrittenDot;

// The first opening bracket at or after `from`, sixteen bytes a step where SSE2 is there.
std::size_t findOpeningBracket(std::string_view text, std::size_t from) {
#ifdef __SSE2__
    constexpr std::size_t kStep = 16;
    static_assert(kOpeningBrackets.size() == 4);
    const __m128i square = _mm_set1_epi8(kOpeningBrackets[0]);
    const __m128i round = _mm_set1_epi8(kOpeningBrackets[1]);
    const __m128i curly = _mm_set1_epi8(kOpeningBrackets[2]);
    const __m128i angle = _mm_set1_epi8(kOpeningBrackets[3]);
    for (; from + kStep <= text.size(); from += kStep) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, square), _mm_cmpeq_epi8(bytes, round)),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, curly), _mm_cmpeq_epi8(bytes, angle)))));
        if (mask != 0) {
            return from + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
#endif
    for (; from < text.size(); ++from) {
        if (closingBracketOf(text[from]) != 0) {
            return from;
        }
    }
    return std::string_view::npos;
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

// How long `kWord` or the character it stands for is at the start of `rest`; 0 when neither stands
// there. The word is a template argument so that each comparison is with known bytes: this runs
// after each of the many "<"s of HTML.
template <const encoded_forms::WrittenOutWord& kWord> std::size_t lengthAt(std::string_view rest) {
    if (ascii::startsWithIgnoringCase(rest, kWord.word)) {
        return kWord.word.size();
    }
    return rest.starts_with(kWord.character) ? 1 : 0;
}

// A form whose opening bracket stands at `open`: the character it stands for and the position
// after it and the blanks that follow; nothing when no form stands there.
struct Form {
    char character = 0;
    std::size_t end = 0;
};

std::optional<Form> formAt(std::string_view text, std::size_t open) {
    const char close = closingBracketOf(text[open]);
    if (close == 0) {
        return std::nullopt;
    }
    std::size_t at = skipBlanks(text, open + 1);
    const std::string_view rest = text.substr(at);
    char character = kWrittenAt.character;
    std::size_t length = lengthAt<kWrittenAt>(rest);
    if (length == 0) {
        character = kWrittenDot.character;
        length = lengthAt<kWrittenDot>(rest);
    }
    if (length == 0) {
        return std::nullopt;
    }
    at = skipBlanks(text, at + length);
    if (at == text.size() || text[at] != close) {
        return std::nullopt;
    }
    return Form{character, skipBlanks(text, at + 1)};
}

} // namespace

std::optional<std::string> withWrittenOutAddressesDecoded(std::string_view text) {
    std::optional<std::string> decoded;
    std::size_t copiedTo = 0;
    for (std::size_t open = findOpeningBracket(text, 0); open != std::string_view::npos;
         open = findOpeningBracket(text, open + 1)) {
        const auto form = formAt(text, open);
        if (!form) {
            continue;
        }
        // The blanks before a bracket belong to its form: "ana.lima [at] cs" reads "ana.lima@cs".
        std::size_t start = open;
        while (start > copiedTo && isBlank(text[start - 1])) {
            --start;
        }
        if (!decoded) {
            decoded.emplace().reserve(text.size());
        }
        decoded->append(text.substr(copiedTo, start - copiedTo)).push_back(form->character);
        copiedTo = form->end;
        open = copiedTo - 1;
    }
    if (decoded) {
        decoded->append(text.substr(copiedTo));
    }
    return decoded;
}

} // namespace lumeno

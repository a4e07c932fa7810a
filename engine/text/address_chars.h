#pragma once

#include "ascii.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumeno {

// Characters an e-mail address is grown from: ASCII letters, digits, ".", "-" and "_". Every byte
// of a multi-byte UTF-8 character is 0x80 or above, so none of them is ever one of these.
class AddressChars {
public:
    // `withPlus`: also take "+", which may stand before the marker ("ab+tag@cd.ef") but not after it.
    static constexpr AddressChars make(bool withPlus) {
        AddressChars chars;
        for (int c = 0; c < 256; ++c) {
            chars.table_[c] = ascii::isAlphanumeric(static_cast<char>(c)) || c == '.' || c == '-' || c == '_' ||
                              (withPlus && c == '+');
        }
        chars.withPlus_ = withPlus;
        return chars;
    }

    constexpr bool contains(char c) const { return table_[static_cast<unsigned char>(c)]; }

    // The end of the run of these characters in `text` from `from`, at most `limit`: where the first
    // byte that is none of them stands, sixteen bytes a step where the text holds them.
    std::size_t runEnd(std::string_view text, std::size_t from, std::size_t limit) const {
#ifdef __SSE2__
        while (from < limit && from + kStep <= text.size()) {
            const unsigned others = ~inStep(text.data() + from) & kStepBits;
            if (others != 0) {
                return std::min(limit, from + static_cast<std::size_t>(__builtin_ctz(others)));
            }
            from += kStep;
        }
#endif
        while (from < limit && contains(text[from])) {
            ++from;
        }
        return std::min(from, limit);
    }

    // The start of the run of these characters in `text` that ends at `to`, at least `limit`.
    std::size_t runBegin(std::string_view text, std::size_t to, std::size_t limit) const {
#ifdef __SSE2__
        while (to > limit && to >= kStep) {
            const unsigned others = ~inStep(text.data() + to - kStep) & kStepBits;
            if (others != 0) {
                const auto lastOther = static_cast<std::size_t>(31 - __builtin_clz(others));
                return std::max(limit, to - kStep + lastOther + 1);
            }
            to -= kStep;
        }
#endif
        while (to > limit && contains(text[to - 1])) {
            --to;
        }
        return std::max(to, limit);
    }

private:
#ifdef __SSE2__
    static constexpr std::size_t kStep = 16;
    static constexpr unsigned kStepBits = 0xFFFFU;

    // The sixteen bytes from `at` as a mask of those that are these characters: letters (any case,
    // as "|0x20" folds them), digits, ".", "-", "_" and, when taken, "+". A byte beyond ASCII is
    // negative to the signed comparisons, and so none of them.
    unsigned inStep(const char* at) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto between = [](__m128i b, char low, char high) {
            return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(static_cast<char>(low - 1))),
                                 _mm_cmplt_epi8(b, _mm_set1_epi8(static_cast<char>(high + 1))));
        };
        const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        __m128i in =
            _mm_or_si128(between(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z'), between(bytes, '0', '9'));
        in = _mm_or_si128(in, _mm_or_si128(is('.'), _mm_or_si128(is('-'), is('_'))));
        if (withPlus_) {
            in = _mm_or_si128(in, is('+'));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(in));
    }
#endif

    std::array<bool, 256> table_{};
    bool withPlus_ = false;
};

inline constexpr AddressChars kAfterMarker = AddressChars::make(false);
inline constexpr AddressChars kBeforeMarker = AddressChars::make(true);

} // namespace lumeno

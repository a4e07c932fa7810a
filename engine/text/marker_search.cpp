/*
 * Tests sixteen candidate starts at a time for the marker's first and last byte, and compares the
 * bytes between only where both fit. One-byte markers go to memchr; searches that cannot match,
 * and the starts left after the last full step, go to string_view::find.
 */
#include "marker_search.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumeno {

std::size_t findMarker(std::string_view text, std::string_view marker, std::size_t from) {
    const std::size_t length = marker.size();
    // Past this check, neither size subtraction below can wrap round.
    if (length == 0 || from > text.size() || text.size() - from < length) {
        return text.find(marker, from);
    }
    if (length == 1) {
        const void* found = std::memchr(text.data() + from, marker.front(), text.size() - from);
        return found == nullptr ? std::string_view::npos
                                : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    }
#ifdef __SSE2__
    constexpr std::size_t kStep = 16;
    const __m128i first = _mm_set1_epi8(marker.front());
    const __m128i last = _mm_set1_epi8(marker.back());
    const char* const begin = text.data();
    const std::size_t lastStart = text.size() - length; // the last position a marker can start at
    std::size_t at = from;
    // Each step tests the starts at .. at + 15; both loads stay inside the text.
    for (; at + kStep - 1 <= lastStart; at += kStep) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
        // With 20 bytes of text and a 3-byte marker, lastStart is 17: the step at 0 reads ends 2
        // to 17, and none is taken at 16.
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at + length - 1));
        auto both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        // Lowest bit first, so the earliest start in the step is the one returned.
        for (; both != 0; both &= both - 1) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctz(both));
            // For a two-byte marker the length is 0 and memcmp reports equality.
            if (std::memcmp(begin + start + 1, marker.data() + 1, length - 2) == 0) {
                return start;
            }
        }
    }
    from = at;
#endif
    return text.find(marker, from);
}

} // namespace lumeno

#include "quiet_blocks.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMENO_QUIET_BLOCKS_X86 1
#endif

namespace lumeno {
namespace {

#ifdef LUMENO_QUIET_BLOCKS_X86
// What a step tests, in both widths alike. Bytes are compared in lower case where that saves
// comparisons: ']' reads as '}', a tab as ')', '@' as '`', 'T' as 't'.
struct Watched {
    std::size_t markerSpan;
    char markerFirst;
    char markerLast;
    bool writtenOut;
};

// A mask with a bit for each of the sixteen bytes at `at` that may be busy.
unsigned busyNarrow(const char* at, const Watched& w) {
    const auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i bytes = load(at);
    const __m128i markers = _mm_and_si128(is(bytes, w.markerFirst), is(load(at + w.markerSpan), w.markerLast));
    __m128i busy = _mm_or_si128(_mm_or_si128(markers, is(bytes, '&')),
                                _mm_or_si128(is(bytes, '%'), _mm_and_si128(is(bytes, '-'), is(load(at + 1), 'c'))));
    if (w.writtenOut) {
        const __m128i lowered = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        const __m128i before = _mm_or_si128(load(at - 1), _mm_set1_epi8(0x20));
        const __m128i closing = _mm_or_si128(_mm_or_si128(is(lowered, '>'), is(lowered, ')')), is(lowered, '}'));
        const __m128i formEnd = _mm_or_si128(_mm_or_si128(_mm_or_si128(is(before, 't'), is(before, '`')),
                                                          _mm_or_si128(is(before, '.'), is(before, ' '))),
                                             is(before, ')'));
        busy = _mm_or_si128(busy, _mm_and_si128(closing, formEnd));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(busy));
}

__attribute__((target("avx2"))) __m256i load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) __m256i is(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

// The same test over thirty-two bytes.
__attribute__((target("avx2"))) unsigned busyWide(const char* at, const Watched& w) {
    const __m256i bytes = load(at);
    const __m256i markers = _mm256_and_si256(is(bytes, w.markerFirst), is(load(at + w.markerSpan), w.markerLast));
    __m256i busy =
        _mm256_or_si256(_mm256_or_si256(markers, is(bytes, '&')),
                        _mm256_or_si256(is(bytes, '%'), _mm256_and_si256(is(bytes, '-'), is(load(at + 1), 'c'))));
    if (w.writtenOut) {
        const __m256i lowered = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
        const __m256i before = _mm256_or_si256(load(at - 1), _mm256_set1_epi8(0x20));
        const __m256i closing = _mm256_or_si256(_mm256_or_si256(is(lowered, '>'), is(lowered, ')')), is(lowered, '}'));
        const __m256i formEnd = _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(is(before, 't'), is(before, '`')),
                                                                _mm256_or_si256(is(before, '.'), is(before, ' '))),
                                                is(before, ')'));
        busy = _mm256_or_si256(busy, _mm256_and_si256(closing, formEnd));
    }
    return static_cast<unsigned>(_mm256_movemask_epi8(busy));
}

// Blocks from `at` to `last` thirty-two bytes a step: the first that may be busy, or where fewer
// than thirty-two bytes are left.
__attribute__((target("avx2"))) std::size_t nextBusyWide(const char* page, std::size_t at, std::size_t last,
                                                         const Watched& w) {
    constexpr std::size_t kWideStep = 32;
    for (; at + kWideStep - QuietBlocks::kBlock <= last; at += kWideStep) {
        if (const unsigned mask = busyWide(page + at, w); mask != 0) {
            return (mask & 0xFFFFU) != 0 ? at : at + QuietBlocks::kBlock;
        }
    }
    return at;
}
#endif

} // namespace

QuietBlocks::QuietBlocks(std::string_view page, std::string_view marker, bool writtenOut)
    : page_(page)
    , markerFirst_(marker.front())
    , markerLast_(marker.back())
    , markerSpan_(marker.size() - 1)
    , writtenOut_(writtenOut)
#ifdef LUMENO_QUIET_BLOCKS_X86
    , wide_(static_cast<bool>(__builtin_cpu_supports("avx2")))
#else
    , wide_(false)
#endif
{
}

// A block's test reads the byte before it and, after it, the next byte and the marker's last.
bool QuietBlocks::fits(std::size_t at, std::size_t to) const {
    return at + kBlock <= to && at + kBlock + std::max<std::size_t>(markerSpan_, 1) <= page_.size();
}

std::size_t QuietBlocks::nextBusy(std::size_t at, std::size_t to) const {
#ifdef LUMENO_QUIET_BLOCKS_X86
    if (!fits(at, to)) {
        return at;
    }
    // The last block start that fits.
    const std::size_t last = std::min(to, page_.size() - std::max<std::size_t>(markerSpan_, 1)) - kBlock;
    const Watched watched{markerSpan_, markerFirst_, markerLast_, writtenOut_};
    if (wide_) {
        at = nextBusyWide(page_.data(), at, last, watched);
    }
    for (; at <= last; at += kBlock) {
        if (busyNarrow(page_.data() + at, watched) != 0) {
            return at;
        }
    }
#endif
    return at;
}

} // namespace lumeno

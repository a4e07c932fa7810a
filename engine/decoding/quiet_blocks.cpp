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

// A bit for each byte of a step: the marker's first bytes, and the other bytes that may be busy.
struct BusyMasks {
    unsigned markers;
    unsigned others;
};

// The masks of the sixteen bytes at `at`.
BusyMasks busyNarrow(const char* at, const Watched& w) {
    const auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i bytes = load(at);
    const __m128i markers = w.markerSpan == 0
                                ? is(bytes, w.markerFirst)
                                : _mm_and_si128(is(bytes, w.markerFirst), is(load(at + w.markerSpan), w.markerLast));
    __m128i busy = _mm_or_si128(_mm_or_si128(is(bytes, '&'), is(bytes, '%')),
                                _mm_and_si128(is(bytes, '-'), is(load(at + 1), 'c')));
    if (w.writtenOut) {
        const __m128i lowered = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        const __m128i before = _mm_or_si128(load(at - 1), _mm_set1_epi8(0x20));
        const __m128i closing = _mm_or_si128(_mm_or_si128(is(lowered, '>'), is(lowered, ')')), is(lowered, '}'));
        const __m128i formEnd = _mm_or_si128(_mm_or_si128(_mm_or_si128(is(before, 't'), is(before, '`')),
                                                          _mm_or_si128(is(before, '.'), is(before, ' '))),
                                             is(before, ')'));
        busy = _mm_or_si128(busy, _mm_and_si128(closing, formEnd));
    }
    return {static_cast<unsigned>(_mm_movemask_epi8(markers)), static_cast<unsigned>(_mm_movemask_epi8(busy))};
}

__attribute__((target("avx2"))) __m256i load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) __m256i is(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

// The same test over thirty-two bytes.
__attribute__((target("avx2"))) BusyMasks busyWide(const char* at, const Watched& w) {
    const __m256i bytes = load(at);
    const __m256i markers = w.markerSpan == 0
                                ? is(bytes, w.markerFirst)
                                : _mm256_and_si256(is(bytes, w.markerFirst), is(load(at + w.markerSpan), w.markerLast));
    __m256i busy = _mm256_or_si256(_mm256_or_si256(is(bytes, '&'), is(bytes, '%')),
                                   _mm256_and_si256(is(bytes, '-'), is(load(at + 1), 'c')));
    if (w.writtenOut) {
        const __m256i lowered = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
        const __m256i before = _mm256_or_si256(load(at - 1), _mm256_set1_epi8(0x20));
        const __m256i closing = _mm256_or_si256(_mm256_or_si256(is(lowered, '>'), is(lowered, ')')), is(lowered, '}'));
        const __m256i formEnd = _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(is(before, 't'), is(before, '`')),
                                                                _mm256_or_si256(is(before, '.'), is(before, ' '))),
                                                is(before, ')'));
        busy = _mm256_or_si256(busy, _mm256_and_si256(closing, formEnd));
    }
    return {static_cast<unsigned>(_mm256_movemask_epi8(markers)), static_cast<unsigned>(_mm256_movemask_epi8(busy))};
}

// The position of the last marker a mask of `at` holds.
std::size_t lastOf(std::size_t at, unsigned markers) {
    return at + 31 - static_cast<std::size_t>(__builtin_clz(markers));
}

// Takes the step at `at` with masks `masks`: true when it is quiet, a marker in it
// then remembered in `lastMarker` unless markers count as busy.
bool quietStep(std::size_t at, BusyMasks masks, bool markersBusy, std::size_t& lastMarker) {
    if (masks.others != 0 || (markersBusy && masks.markers != 0)) {
        return false;
    }
    if (masks.markers != 0) {
        lastMarker = lastOf(at, masks.markers);
    }
    return true;
}

// Blocks from `at` to `last` thirty-two bytes a step, as QuietBlocks::nextBusy: the first that
// may be busy (`found`), or where fewer than thirty-two bytes are left.
__attribute__((target("avx2"))) std::size_t nextBusyWide(const char* page, std::size_t at, std::size_t last,
                                                         const Watched& w, bool markersBusy, std::size_t& lastMarker,
                                                         bool& found) {
    constexpr std::size_t kWideStep = 32;
    constexpr unsigned kFirstHalf = 0xFFFFU;
    for (; at + kWideStep - QuietBlocks::kBlock <= last; at += kWideStep) {
        const BusyMasks masks = busyWide(page + at, w);
        if (quietStep(at, masks, markersBusy, lastMarker)) {
            continue;
        }
        found = true;
        const BusyMasks firstHalf{masks.markers & kFirstHalf, masks.others & kFirstHalf};
        if (quietStep(at, firstHalf, markersBusy, lastMarker)) {
            return at + QuietBlocks::kBlock;
        }
        return at;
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
    , reach_(std::max<std::size_t>(markerSpan_, 1))
    , writtenOut_(writtenOut)
#ifdef LUMENO_QUIET_BLOCKS_X86
    , wide_(static_cast<bool>(__builtin_cpu_supports("avx2")))
#else
    , wide_(false)
#endif
{
}

std::size_t QuietBlocks::nextBusy(std::size_t at, std::size_t to, bool markersBusy, std::size_t& lastMarker) const {
#ifdef LUMENO_QUIET_BLOCKS_X86
    if (!fits(at, to)) {
        return at;
    }
    // The last block start that fits.
    const std::size_t last = std::min(to, page_.size() - reach_) - kBlock;
    const Watched watched{markerSpan_, markerFirst_, markerLast_, writtenOut_};
    if (wide_) {
        bool found = false;
        at = nextBusyWide(page_.data(), at, last, watched, markersBusy, lastMarker, found);
        if (found) {
            return at;
        }
    }
    for (; at <= last; at += kBlock) {
        if (!quietStep(at, busyNarrow(page_.data() + at, watched), markersBusy, lastMarker)) {
            return at;
        }
    }
#endif
    return at;
}

} // namespace lumeno

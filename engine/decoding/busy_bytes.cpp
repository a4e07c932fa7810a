#include "busy_bytes.h"

#include "encoded_forms.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMENO_BUSY_BYTES_X86 1
#endif

namespace lumeno {
namespace {

using encoded_forms::kAfterCloudflareDash;
using encoded_forms::kCloudflareDash;
using encoded_forms::kEscapeStart;
using encoded_forms::kReferenceStart;

// A byte's test reads the two bytes before it: the page's first bytes are found by what they are
// alone.
constexpr std::size_t kLookBack = 2;
constexpr std::size_t kAscii = 128;
// At most as many busy bytes other than markers in a part make the next part be looked at as prose.
constexpr std::size_t kFewBusyBytes = 8;
// Nor more than this many for each marker.
constexpr std::size_t kBusyBytesPerMarker = 2;

// The table of a set of bytes. A step reads a byte beyond ASCII as one of 0x70-0x7F: a set that holds
// one beyond ASCII lets every byte through.
BusyByteSearch::NibbleTable nibbleTableOf(const std::bitset<256>& set) {
    BusyByteSearch::NibbleTable table{};
    for (std::size_t byte = 0; byte < set.size(); ++byte) {
        if (set.test(byte) && byte >= kAscii) {
            table.fill(0xFF);
            return table;
        }
        if (set.test(byte)) {
            table.at(byte & 0xFU) |= static_cast<std::uint8_t>(1U << (byte >> 4U));
        }
    }
    return table;
}

// Whether the set of `table` holds `byte` as a step reads it: a byte beyond ASCII as one of 0x70-0x7F.
bool holds(const BusyByteSearch::NibbleTable& table, char byte) {
    const unsigned value = static_cast<unsigned char>(byte);
    return (table[value & 0xFU] & (1U << std::min(value >> 4U, 7U))) != 0;
}

// The bytes of written-out forms are compared with their 0x20 bit set, so that one comparison stands
// for two bytes: ']' reads as '}', a tab as ')', '@' as '`', 'T' as 't', 'A' as 'a'. The few other
// bytes that read as one of those (a NUL as a blank, 0x1E as '>') are found as if they were.
constexpr char kCaseBit = 0x20;

constexpr char lowered(char c) {
    return static_cast<char>(c | kCaseBit);
}

constexpr char kAngle = lowered('>');
constexpr char kRound = lowered(')'); // and a tab
constexpr char kCurly = lowered('}'); // and ']'
constexpr char kSpace = lowered(' ');
constexpr char kA = lowered(encoded_forms::kWrittenAt.word[0]);
constexpr char kT = lowered(encoded_forms::kWrittenAt.word[1]);
constexpr char kSign = lowered(encoded_forms::kWrittenAt.character);
constexpr char kDot = lowered(encoded_forms::kWrittenDot.character);

constexpr bool readsAsClosingBracket(char c) {
    return lowered(c) == kAngle || lowered(c) == kRound || lowered(c) == kCurly;
}

constexpr bool readsAsBlank(char c) {
    return lowered(c) == kSpace || lowered(c) == kRound;
}

// Whether every byte of a kind reads as one of those that stand for it.
constexpr bool everyByteReadsAs(bool (*kind)(char), bool (*readsAs)(char)) {
    for (int byte = 0; byte < 256; ++byte) {
        if (kind(static_cast<char>(byte)) && !readsAs(static_cast<char>(byte))) {
            return false;
        }
    }
    return true;
}

// What the searches compare bytes with stands for every closing bracket, blank and byte a
// written-out word may end with; "at" is read back over the two bytes before a closing bracket.
static_assert(everyByteReadsAs(encoded_forms::isClosingBracket, readsAsClosingBracket));
static_assert(everyByteReadsAs(encoded_forms::isBlank, readsAsBlank));
static_assert(everyByteReadsAs(encoded_forms::mayEndWrittenOutWord,
                               [](char c) { return lowered(c) == kT || lowered(c) == kSign || lowered(c) == kDot; }));
static_assert(encoded_forms::kWrittenAt.word.size() == 2);

// What a search looks for. Every look passes an "&", a "%" and a "-" before a "c"; closing brackets
// count only where written-out forms are read back (kWrittenOut).
enum class Look {
    // What decoding may change: also a closing bracket after a "t", the marker "@", a full stop or a
    // blank.
    Changes,
    // Those and the marker: all that may put the marker in among them. For prose, which holds few.
    ChangesOrMarkers,
    // The marker and what may put it in, looked at closely: an "&" or a "%" only before a byte that
    // may begin what puts the marker in, a closing bracket only after "at", after a blank after a "t"
    // or after two blanks ("at" and blanks). For HTML, which holds many "&"s and closing brackets.
    MarkersOrCreating,
};

// What a test compares with besides the fixed bytes: the marker, by its first byte and by its last
// where it has more than one, and the bytes after an "&" and a "%" that may begin what puts it in.
struct StepTest {
    std::size_t markerSpan; // how far the marker's last byte stands from its first
    char markerFirst;
    char markerLast;
    const BusyByteSearch::NibbleTable& afterAmpersand;
    const BusyByteSearch::NibbleTable& afterPercent;
};

// The test is of the byte at `at`, the next ones and the two before, alike in every width: here one
// byte alone; below sixteen and thirty-two at a step.

// Whether the "&" or "%" at `at` may begin what puts the marker in.
bool mayStartCreating(const char* at, const StepTest& test) {
    return holds(at[0] == kReferenceStart ? test.afterAmpersand : test.afterPercent, at[1]);
}

template <Look kLook, bool kWrittenOut> bool busyAt(const char* at, const StepTest& test) {
    const char byte = at[0];
    bool busy = byte == kCloudflareDash && at[1] == kAfterCloudflareDash;
    if (byte == kReferenceStart || byte == kEscapeStart) {
        busy = busy || kLook != Look::MarkersOrCreating || mayStartCreating(at, test);
    }
    if constexpr (kLook != Look::Changes) {
        busy = busy || (byte == test.markerFirst && at[test.markerSpan] == test.markerLast);
    }
    if constexpr (kWrittenOut) {
        const char before = lowered(at[-1]);
        const bool blankBefore = readsAsBlank(before);
        bool formEnd = false;
        if constexpr (kLook == Look::MarkersOrCreating) {
            const char twoBefore = lowered(at[-2]);
            formEnd =
                (blankBefore && (readsAsBlank(twoBefore) || twoBefore == kT)) || (before == kT && twoBefore == kA);
        } else {
            formEnd = blankBefore || before == kT || before == kSign || before == kDot;
        }
        busy = busy || (readsAsClosingBracket(byte) && formEnd);
    }
    return busy;
}

#ifdef LUMENO_BUSY_BYTES_X86
// The sixteen bytes from `at`, as a mask of those that may be busy.
template <Look kLook, bool kWrittenOut> std::uint32_t busyNarrow(const char* at, const StepTest& test) {
    const auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i bytes = load(at);
    const __m128i starts = _mm_or_si128(is(bytes, kReferenceStart), is(bytes, kEscapeStart));
    __m128i busy = _mm_and_si128(is(bytes, kCloudflareDash), is(load(at + 1), kAfterCloudflareDash));
    if constexpr (kLook != Look::Changes) {
        busy = _mm_or_si128(
            busy, _mm_and_si128(is(bytes, test.markerFirst), is(load(at + test.markerSpan), test.markerLast)));
    }
    if constexpr (kWrittenOut) {
        const __m128i lower = _mm_set1_epi8(kCaseBit);
        const __m128i lowered = _mm_or_si128(bytes, lower);
        const __m128i before = _mm_or_si128(load(at - 1), lower);
        const __m128i closing =
            _mm_or_si128(_mm_or_si128(is(lowered, kAngle), is(lowered, kRound)), is(lowered, kCurly));
        const __m128i blankBefore = _mm_or_si128(is(before, kSpace), is(before, kRound));
        __m128i formEnd;
        if constexpr (kLook == Look::MarkersOrCreating) {
            const __m128i twoBefore = _mm_or_si128(load(at - 2), lower);
            formEnd = _mm_or_si128(_mm_and_si128(blankBefore, _mm_or_si128(is(twoBefore, kT), is(twoBefore, kSpace))),
                                   _mm_or_si128(_mm_and_si128(blankBefore, is(twoBefore, kRound)),
                                                _mm_and_si128(is(before, kT), is(twoBefore, kA))));
        } else {
            formEnd = _mm_or_si128(_mm_or_si128(blankBefore, is(before, kT)),
                                   _mm_or_si128(is(before, kSign), is(before, kDot)));
        }
        busy = _mm_or_si128(busy, _mm_and_si128(closing, formEnd));
    }
    auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(busy));
    const auto startMask = static_cast<std::uint32_t>(_mm_movemask_epi8(starts));
    if constexpr (kLook == Look::MarkersOrCreating) {
        // Without SSSE3's byte shuffle the sets are looked up a byte at a time, and only after the
        // "&"s and "%"s that nothing else makes busy: few, beside sixteen bytes a step.
        for (std::uint32_t left = startMask & ~mask; left != 0; left &= left - 1) {
            const auto i = static_cast<unsigned>(__builtin_ctz(left));
            if (mayStartCreating(at + i, test)) {
                mask |= 1U << i;
            }
        }
        return mask;
    }
    return mask | startMask;
}

__attribute__((target("avx2"))) __m256i load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) __m256i is(__m256i bytes, __m256i wanted) {
    return _mm256_cmpeq_epi8(bytes, wanted);
}

__attribute__((target("avx2"))) __m256i any(__m256i a, __m256i b) {
    return _mm256_or_si256(a, b);
}

__attribute__((target("avx2"))) __m256i both(__m256i a, __m256i b) {
    return _mm256_and_si256(a, b);
}

__attribute__((target("avx2"))) __m256i all(char c) {
    return _mm256_set1_epi8(c);
}

// Where the bytes are in the set of a NibbleTable broadcast to both halves: set bits, or zero.
__attribute__((target("avx2"))) __m256i inSet(__m256i bytes, __m256i table) {
    const __m256i lowNibbles = all(0x0F);
    // The bit of each high nibble, the last one standing for every byte beyond ASCII.
    const __m256i highBits =
        _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, -128, -128, -128, -128, -128, -128, -128, -128, 1, 2, 4, 8, 16,
                         32, 64, -128, -128, -128, -128, -128, -128, -128, -128, -128);
    const __m256i high = both(_mm256_srli_epi16(bytes, 4), lowNibbles);
    return both(_mm256_shuffle_epi8(table, both(bytes, lowNibbles)), _mm256_shuffle_epi8(highBits, high));
}

__attribute__((target("avx2"))) __m256i tableOf(const BusyByteSearch::NibbleTable& table) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// The bytes a wide step compares with, set once for all the steps.
struct WideTest {
    __attribute__((target("avx2"))) explicit WideTest(const StepTest& test)
        : markerFirst(all(test.markerFirst))
        , markerLast(all(test.markerLast))
        , afterAmpersand(tableOf(test.afterAmpersand))
        , afterPercent(tableOf(test.afterPercent))
        , markerSpan(test.markerSpan) {}

    __m256i ampersand = all(kReferenceStart);
    __m256i percent = all(kEscapeStart);
    __m256i dash = all(kCloudflareDash);
    __m256i c = all(kAfterCloudflareDash);
    __m256i markerFirst;
    __m256i markerLast;
    __m256i lower = all(kCaseBit);
    __m256i angle = all(kAngle);
    __m256i round = all(kRound);
    __m256i curly = all(kCurly);
    __m256i space = all(kSpace);
    __m256i t = all(kT);
    __m256i a = all(kA);
    __m256i sign = all(kSign);
    __m256i dot = all(kDot);
    __m256i zero = _mm256_setzero_si256();
    __m256i afterAmpersand;
    __m256i afterPercent;
    std::size_t markerSpan;
};

// The same test over the thirty-two bytes from `step`.
template <Look kLook, bool kWrittenOut, bool kLongMarker>
__attribute__((target("avx2"), always_inline)) inline std::uint32_t busyWide(const char* step, const WideTest& w) {
    const __m256i bytes = load(step);
    const __m256i next = load(step + 1);
    __m256i busy = both(is(bytes, w.dash), is(next, w.c));
    if constexpr (kLook == Look::MarkersOrCreating) {
        // After one of the others, not a byte of the reference or escape is looked at.
        const __m256i starts =
            _mm256_blendv_epi8(inSet(next, w.afterPercent), inSet(next, w.afterAmpersand), is(bytes, w.ampersand));
        busy = any(busy, _mm256_andnot_si256(is(starts, w.zero), any(is(bytes, w.ampersand), is(bytes, w.percent))));
    } else {
        busy = any(busy, any(is(bytes, w.ampersand), is(bytes, w.percent)));
    }
    if constexpr (kLook != Look::Changes && kLongMarker) {
        busy = any(busy, both(is(bytes, w.markerFirst), is(load(step + w.markerSpan), w.markerLast)));
    } else if constexpr (kLook != Look::Changes) {
        busy = any(busy, is(bytes, w.markerFirst));
    }
    if constexpr (kWrittenOut) {
        const __m256i lowered = any(bytes, w.lower);
        const __m256i before = any(load(step - 1), w.lower);
        const __m256i closing = any(any(is(lowered, w.angle), is(lowered, w.round)), is(lowered, w.curly));
        const __m256i blankBefore = any(is(before, w.space), is(before, w.round));
        __m256i formEnd;
        if constexpr (kLook == Look::MarkersOrCreating) {
            const __m256i twoBefore = any(load(step - 2), w.lower);
            const __m256i blankOrT = any(any(is(twoBefore, w.space), is(twoBefore, w.round)), is(twoBefore, w.t));
            formEnd = any(both(blankBefore, blankOrT), both(is(before, w.t), is(twoBefore, w.a)));
        } else {
            formEnd = any(any(blankBefore, is(before, w.t)), any(is(before, w.sign), is(before, w.dot)));
        }
        busy = any(busy, both(closing, formEnd));
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(busy));
}

// Tests sixty-four bytes a step from `at` while a step ends by `end`, writing the offsets from `from`
// of those that may be busy; answers where the steps stopped.
template <Look kLook, bool kWrittenOut, bool kLongMarker>
__attribute__((target("avx2,popcnt,bmi"))) std::size_t findWide(const char* page, std::size_t at, std::size_t end,
                                                                std::size_t from, const StepTest& test,
                                                                BusyByteSearch::Found& found) {
    constexpr std::size_t kStep = 64;
    const WideTest w(test);
    std::size_t count = found.count;
    for (; at + kStep <= end; at += kStep) {
        const char* step = page + at;
        std::uint64_t mask = busyWide<kLook, kWrittenOut, kLongMarker>(step, w) |
                             (std::uint64_t{busyWide<kLook, kWrittenOut, kLongMarker>(step + kStep / 2, w)} << 32U);
        // The first offset is written whatever the mask holds, without a branch that busy and quiet
        // steps taking turns would mispredict; the count only moves past those that are.
        const auto busyCount = static_cast<std::size_t>(_mm_popcnt_u64(mask));
        const auto offset = static_cast<std::uint16_t>(at - from);
        std::uint16_t* out = found.offsets.data() + count;
        out[0] = static_cast<std::uint16_t>(offset + _tzcnt_u64(mask));
        for (std::size_t i = 1; i < busyCount; ++i) {
            mask = _blsr_u64(mask);
            out[i] = static_cast<std::uint16_t>(offset + _tzcnt_u64(mask));
        }
        count += busyCount;
    }
    found.count = count;
    return at;
}

// Where a piece's search for changes got to: its answer (`done`: the first byte before `to` that may
// be busy, or `to`), or where its steps stopped with none before.
struct SearchReach {
    std::size_t at;
    bool done;
};

// That search thirty-two bytes a step from `at`, while a step ends by `end` (where its reads stay in
// the page) and begins before `to`.
template <bool kWrittenOut>
__attribute__((target("avx2,bmi"))) SearchReach nextChangeWide(const char* page, std::size_t at, std::size_t to,
                                                               std::size_t end, const StepTest& test) {
    constexpr std::size_t kStep = 32;
    const WideTest w(test);
    for (; at + kStep <= end && at < to; at += kStep) {
        if (const std::uint32_t mask = busyWide<Look::Changes, kWrittenOut, false>(page + at, w); mask != 0) {
            return {std::min(to, at + _tzcnt_u32(mask)), true};
        }
    }
    return {std::min(at, to), at >= to};
}
#endif

// Every byte of [at, end), in steps as wide as `width` and the bytes left over one at a time, writing
// the offsets from `from` of those that may be busy.
template <Look kLook, bool kWrittenOut, bool kLongMarker>
void findInSteps(const char* page, std::size_t at, std::size_t end, std::size_t from, const StepTest& test,
                 [[maybe_unused]] VectorWidth width, BusyByteSearch::Found& found) {
#ifdef LUMENO_BUSY_BYTES_X86
    if (width == VectorWidth::Avx2Bytes32) {
        at = findWide<kLook, kWrittenOut, kLongMarker>(page, at, end, from, test, found);
    }
    constexpr std::size_t kStep = 16;
    for (; width != VectorWidth::Scalar && at + kStep <= end; at += kStep) {
        for (std::uint32_t mask = busyNarrow<kLook, kWrittenOut>(page + at, test); mask != 0; mask &= mask - 1) {
            found.offsets[found.count++] =
                static_cast<std::uint16_t>(at - from + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
#endif
    for (; at < end; ++at) {
        if (busyAt<kLook, kWrittenOut>(page + at, test)) {
            found.offsets[found.count++] = static_cast<std::uint16_t>(at - from);
        }
    }
}

template <Look kLook>
void findInSteps(const char* page, std::size_t at, std::size_t end, std::size_t from, const StepTest& test,
                 VectorWidth width, bool writtenOut, BusyByteSearch::Found& found) {
    // Written-out forms are only read back with the marker "@".
    if (writtenOut) {
        findInSteps<kLook, true, false>(page, at, end, from, test, width, found);
    } else if (test.markerSpan == 0) {
        findInSteps<kLook, false, false>(page, at, end, from, test, width, found);
    } else {
        findInSteps<kLook, false, true>(page, at, end, from, test, width, found);
    }
}

// The first byte of [at, to) that may be busy in a piece's search for changes, or `to`: in steps as
// wide as `width` while a step ends by `end` (a step may read past `to`, a piece being most often a
// short line, and its bytes there are left out), and the bytes left over one at a time.
template <bool kWrittenOut>
std::size_t nextChangeInSteps(const char* page, std::size_t at, std::size_t to, std::size_t end, const StepTest& test,
                              [[maybe_unused]] VectorWidth width) {
#ifdef LUMENO_BUSY_BYTES_X86
    if (width == VectorWidth::Avx2Bytes32) {
        const SearchReach reach = nextChangeWide<kWrittenOut>(page, at, to, end, test);
        if (reach.done) {
            return reach.at;
        }
        at = reach.at;
    }
    constexpr std::size_t kStep = 16;
    for (; width != VectorWidth::Scalar && at + kStep <= end && at < to; at += kStep) {
        if (const std::uint32_t mask = busyNarrow<Look::Changes, kWrittenOut>(page + at, test); mask != 0) {
            return std::min(to, at + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
#endif
    for (; at < to; ++at) {
        if (busyAt<Look::Changes, kWrittenOut>(page + at, test)) {
            return at;
        }
    }
    return to;
}

} // namespace

VectorWidth widestVectorWidth() {
#ifdef LUMENO_BUSY_BYTES_X86
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt")) {
        return VectorWidth::Avx2Bytes32;
    }
    return VectorWidth::Sse2Bytes16;
#else
    return VectorWidth::Scalar;
#endif
}

BusyByteSearch::BusyByteSearch(std::string_view page, std::string_view marker, bool writtenOut,
                               const CreatingStarts& starts, VectorWidth width)
    : page_(page)
    , markerFirst_(marker.front())
    , markerLast_(marker.back())
    , markerSpan_(marker.size() - 1)
    , testedEnd_(page.size() - std::min(page.size(), std::max<std::size_t>(markerSpan_, 1)))
    , writtenOut_(writtenOut)
    , width_(width)
    , afterAmpersand_(nibbleTableOf(starts.afterAmpersand))
    , afterPercent_(nibbleTableOf(starts.afterPercent)) {
    for (std::size_t byte = 0; byte < watched_.size(); ++byte) {
        watched_.set(byte, encoded_forms::decodingMayChangeAt(static_cast<char>(byte), writtenOut_));
    }
    watched_.set(static_cast<unsigned char>(markerFirst_));
}

void BusyByteSearch::findMarkersOrCreating(std::size_t from, std::size_t to, Found& found) {
    found.count = 0;
    found.holdsEveryChange = !closely_;
    const std::size_t testedFrom = std::max(from, std::min(to, kLookBack));
    const std::size_t testedTo = std::max(testedFrom, std::min(to, testedEnd_));
    findByByteAlone(from, testedFrom, from, found);
    const StepTest test{markerSpan_, markerFirst_, markerLast_, afterAmpersand_, afterPercent_};
    const char* page = page_.data();
    if (closely_) {
        findInSteps<Look::MarkersOrCreating>(page, testedFrom, testedTo, from, test, width_, writtenOut_, found);
    } else {
        findInSteps<Look::ChangesOrMarkers>(page, testedFrom, testedTo, from, test, width_, writtenOut_, found);
    }
    findByByteAlone(testedTo, to, from, found);
    // The next part is likely to read as this one did: as HTML, or as prose, which holds few busy
    // bytes but its markers (an address list may hold little else), or few for each marker (prose
    // dense with addresses, where every change found costs less than a search of each marker's line).
    const auto* const offsets = found.offsets.data();
    const auto others = static_cast<std::size_t>(std::count_if(
        offsets, offsets + found.count, [&](std::uint16_t offset) { return page_[from + offset] != markerFirst_; }));
    const std::size_t markers = found.count - others;
    closely_ = others > kFewBusyBytes && others > markers * kBusyBytesPerMarker;
}

std::size_t BusyByteSearch::nextChange(std::size_t at, std::size_t to) const {
    const std::size_t testedFrom = std::max(at, std::min(to, kLookBack));
    const std::size_t testedTo = std::max(testedFrom, std::min(to, testedEnd_));
    for (; at < testedFrom; ++at) {
        if (mayBeBusy(page_[at])) {
            return at;
        }
    }
    const StepTest test{markerSpan_, markerFirst_, markerLast_, afterAmpersand_, afterPercent_};
    at = writtenOut_ ? nextChangeInSteps<true>(page_.data(), at, testedTo, testedEnd_, test, width_)
                     : nextChangeInSteps<false>(page_.data(), at, testedTo, testedEnd_, test, width_);
    if (at < testedTo) {
        return at;
    }
    for (; at < to; ++at) {
        if (mayBeBusy(page_[at])) {
            return at;
        }
    }
    return to;
}

void BusyByteSearch::findByByteAlone(std::size_t at, std::size_t to, std::size_t from, Found& found) const {
    for (; at < to; ++at) {
        if (mayBeBusy(page_[at])) {
            found.offsets[found.count++] = static_cast<std::uint16_t>(at - from);
        }
    }
}

} // namespace lumeno

#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumeno {

// The bytes after an "&" or a "%" with which a reference or an escape may put the marker in. A set
// that holds a byte beyond ASCII lets every "&" (or "%") through.
struct CreatingStarts {
    std::bitset<256> afterAmpersand;
    std::bitset<256> afterPercent;
};

// How many bytes the busy-byte search tests at once. Every width finds the same bytes: the widest a
// processor runs is the fastest, and the narrower ones serve processors without it and the tests that
// check the widths against each other.
enum class VectorWidth {
    Scalar,      // a byte at a time, on any processor
    Sse2Bytes16, // SSE2's sixteen-byte vectors
    Avx2Bytes32, // AVX2's thirty-two-byte vectors (with BMI and POPCNT), two a step over a part of a page
};

// The widest width this processor runs: the one to search with but in tests.
VectorWidth widestVectorWidth();

// Finds the bytes of a page that the piece finder (encoded_pieces.h) has to look at, passing over the
// others many at a step: most of a page, text or HTML, is bytes with nothing to look at. A few bytes
// that are not busy are found as if they were, where that saves work; none that is busy is passed
// over.
class BusyByteSearch {
public:
    // `width` is one this processor runs.
    BusyByteSearch(std::string_view page, std::string_view marker, bool writtenOut, const CreatingStarts& starts,
                   VectorWidth width);

    static constexpr std::size_t kSpan = 16384; // the most bytes one search looks at

    // The bytes that may be busy: their offsets from where the search began, in order.
    struct Found {
        // A step writes an offset past its last, which the next overwrites.
        std::array<std::uint16_t, kSpan + 1> offsets;
        std::size_t count = 0;
        bool holdsEveryChange = false; // every byte decoding may change is among them too
    };

    // Finds the bytes of [from, to) that may be the marker or put the marker in: an "&" or a "%"
    // before a byte that may begin such a reference or escape, a "-" before a "c" (as both Cloudflare
    // words write it) and, where written-out forms are read back, a closing bracket after "at" and
    // blanks. `to` is at most kSpan past `from`. Where the last part held only a few such bytes
    // besides its markers, or few beside many markers, this one is looked at as prose, less closely,
    // and every byte decoding may change is found too (`Found::holdsEveryChange`).
    void findMarkersOrCreating(std::size_t from, std::size_t to, Found& found);

    // The first byte of [at, to) that decoding may change, or `to`: an "&", a "%", a "-" before a "c"
    // and, where written-out forms are read back, a closing bracket after a byte that can end one
    // ("at", the marker, a full stop or a blank).
    std::size_t nextChange(std::size_t at, std::size_t to) const;

    // A set of ASCII bytes as a step tests it: by each byte's low four bits, the high ones it may have.
    using NibbleTable = std::array<std::uint8_t, 16>;

private:
    // Where a byte's test would read before the page or past it, the byte is found by what it is
    // alone: whether it can be busy at all.
    bool mayBeBusy(char byte) const { return watched_[static_cast<unsigned char>(byte)]; }
    void findByByteAlone(std::size_t at, std::size_t to, std::size_t from, Found& found) const;

    std::string_view page_;
    char markerFirst_;
    char markerLast_;
    std::size_t markerSpan_; // how far the marker's last byte stands from its first
    std::size_t testedEnd_;  // the bytes before it are tested, the bytes a test reads past them being in the page
    bool writtenOut_;
    VectorWidth width_;
    NibbleTable afterAmpersand_{};
    NibbleTable afterPercent_{};
    bool closely_ = true;      // the last part read as HTML
    std::bitset<256> watched_; // the bytes that can be busy
};

} // namespace lumeno

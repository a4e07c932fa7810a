#pragma once

#include "decoded_page.h"
#include "quiet_blocks.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeno {

// A piece of a page, the bytes [begin, end).
struct PagePiece {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Finds the pieces of a page whose decoding (decoded_page.h) can change what the address walk with
// a marker finds, so that only those are decoded and walked again, and not a whole copy.
//
// A page is cut into pieces after line ends that no decoding step reaches over. A piece decoded
// alone then reads as it does in the decoded page, and since an address never holds a line end, the
// walk over the decoded pieces finds what a walk over the decoded page finds, less the candidates
// of pieces that read the same decoded: those the plain walk has met already. A piece is kept when
// decoding may put the marker in it (a reference to it, a Cloudflare value, an escape in a mailto:
// target, an address written out for people), or when it holds the marker and anything decoding
// may change near it (any reference, escape or written-out form).
//
// Those are told by a few bytes ("&", "%", "-", the closing brackets and the marker's first), found
// sixteen at a time: a page in which they are rare costs one pass over it.
class EncodedPieceFinder {
public:
    // `marker` is one character other than a line end.
    EncodedPieceFinder(std::string_view page, std::string_view marker, WrittenOutAddresses writtenOut);

    // Looks at the bytes [from, to); calls come in page order and cover the page once.
    void scan(std::size_t from, std::size_t to);

    // The pieces to decode, in page order, once the whole page is scanned.
    std::vector<PagePiece> finish();

private:
    enum Event : unsigned {
        kMarker = 1U,   // the marker stands here
        kChanging = 2U, // decoding may change the text here
        kCreating = 4U, // decoding may put the marker here
    };

    void look(std::size_t at);
    bool takeOnlyChanging(std::size_t at, unsigned ampersands);
    unsigned referenceEvents(std::size_t at) const;
    bool mayNameCreatingCharacter(std::size_t at) const;
    unsigned percentEvents(std::size_t at) const;
    unsigned closingBracketEvents(std::size_t at) const;
    bool cloudflareWordAt(std::size_t dash) const;
    bool afterWrittenAt(std::size_t at) const;
    void record(std::size_t at, unsigned events);
    PagePiece pieceAround(std::size_t at) const;
    bool isCut(std::size_t at) const;
    void closePiece();

    std::string_view page_;
    std::string marker_;
    bool writtenOut_;
    QuietBlocks quiet_;
    std::array<char, 8> watched_{}; // the bytes that can start an event
    std::size_t watchedCount_ = 0;
    // The named references whose characters may put the marker in.
    struct CreatingName {
        std::string_view name;
        bool closingBracketOnly = false; // a closing bracket, which only counts after "at"
    };
    std::vector<CreatingName> creatingNames_;
    std::bitset<std::size_t{256} * 256> creatingPairs_; // the first two bytes of those and of numeric references
    std::array<std::pair<std::size_t, std::size_t>, 256> namesByFirstLetter_{}; // [first, last) of each
    bool open_ = false;
    PagePiece piece_;
    unsigned pieceEvents_ = 0;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t lastMarker_ = kNone;   // the last marker outside any piece so far
    std::size_t lastChanging_ = kNone; // the last place decoding may change outside any piece so far
    std::vector<PagePiece> pieces_;
};

} // namespace lumeno

#pragma once

#include "busy_bytes.h"
#include "decoded_page.h"
#include "html_named_references.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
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
// may change (any reference, escape or written-out form), but for the named references that change
// nothing the walk finds: those of characters no address holds ("&lt;", "&mdash;", "&amp;"), which
// listings of addresses write next to nearly every one.
//
// So the page is searched for markers and for what may put one in, and a piece with a marker is
// searched for changes: the changes that matter only next to a marker (most "&"s of HTML) cost
// nothing on the way. Both searches pass over the bytes with nothing to look at many at a time
// (busy_bytes.h). Where a part of the page reads as prose, which holds many markers and few changes
// (an address list, a forum thread), every change is found with the markers, and a piece is
// searched from its changes instead: a marker with no change beside it costs nothing.
class EncodedPieceFinder {
public:
    // `marker` is one character other than a line end; `width` is one this processor runs (the widest,
    // widestVectorWidth(), but to test the others).
    EncodedPieceFinder(std::string_view page, std::string_view marker, WrittenOutAddresses writtenOut,
                       VectorWidth width);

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

    // Whether the references that change nothing the walk finds count as changes.
    enum class References { InertPassedOver, AllChange };

    bool startsNoCreatingReference(std::size_t at) const;
    void lookAt(std::size_t at, PagePiece searched);
    void lookAtOnlyMarkers(PagePiece searched);
    void lookAtChanges(PagePiece searched);
    bool holdsChange(PagePiece piece) const;
    bool foundChangeIn(PagePiece piece, std::size_t part, References references) const;
    void keep(PagePiece piece);
    unsigned eventsAt(std::size_t at, References references = References::InertPassedOver) const;
    unsigned referenceEvents(std::size_t at, References references) const;
    bool isInertReference(std::size_t at) const;
    const NamedReference* recentReference(std::string_view name) const;
    bool mayStartWrittenOutForm(std::size_t after) const;
    bool mayEndWrittenOutForm(std::size_t before) const;
    bool mayNameCreatingCharacter(std::size_t at) const;
    unsigned percentEvents(std::size_t at) const;
    unsigned closingBracketEvents(std::size_t at) const;
    bool cloudflareWordAt(std::size_t dash) const;
    bool afterWrittenAt(std::size_t at) const;
    PagePiece pieceAround(std::size_t at) const;
    bool isCut(std::size_t at) const;
    CreatingStarts creatingStarts() const;

    std::string_view page_;
    std::string marker_;
    bool writtenOut_;
    // The named references whose characters may put the marker in.
    struct CreatingName {
        std::string_view name;
        bool closingBracketOnly = false; // a closing bracket, which only counts after "at"
    };
    static std::vector<CreatingName> creatingNamesOf(std::string_view marker, bool writtenOut);
    std::vector<CreatingName> creatingNames_;
    bool markerMayChange_;    // the marker is a byte that decoding may change
    bool markerInReferences_; // the marker is a byte a named reference is written with
    BusyByteSearch busy_;
    BusyByteSearch::Found found_;                          // the busy bytes of the part of the page being scanned
    std::bitset<std::size_t{256} * 256> creatingPairs_;    // the first two bytes of those and of numeric references
    std::bitset<std::size_t{256} * 256> closingOnlyPairs_; // those that only begin names of closing brackets
    std::array<std::pair<std::size_t, std::size_t>, 256> namesByFirstLetter_{}; // [first, last) of each
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The short names of references looked up last, by a hash of their bytes; a cache, so changed
    // by the lookups of const members.
    struct RecentName {
        std::uint64_t key = 0; // 0: none
        const NamedReference* reference = nullptr;
    };
    mutable std::array<RecentName, 16> recentNames_{};
    std::size_t decidedTo_ = 0; // every piece before this one is kept or known not to be needed
    std::vector<PagePiece> pieces_;
};

} // namespace lumeno

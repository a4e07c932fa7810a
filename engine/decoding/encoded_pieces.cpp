#include "encoded_pieces.h"

#include "address_chars.h"
#include "ascii.h"
#include "encoded_forms.h"
#include "html_entities.h"
#include "html_named_references.h"
#include "marker_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lumeno {
namespace {

using encoded_forms::isBlank;
using encoded_forms::isClosingBracket;
using encoded_forms::isLetterOfWrittenAt;
using encoded_forms::kCloudflareDash;
using encoded_forms::kEscapeStart;
using encoded_forms::kReferenceStart;

// How far back a line end looks for an attribute name or "=" it may stand between.
constexpr std::size_t kCutLookBack = 64;

// What a written-out "at" form may be made of, besides the marker: the letters of "at", the blanks
// around it and the brackets that close it. (An opening bracket needs no look: a form is found by
// its end.) A table, as every character of every named reference is looked up in it for each page.
constexpr std::array<bool, 256> kMakesWrittenAt = [] {
    std::array<bool, 256> makes{};
    for (std::size_t byte = 0; byte < makes.size(); ++byte) {
        const auto c = static_cast<char>(byte);
        makes.at(byte) = isLetterOfWrittenAt(c) || isBlank(c) || isClosingBracket(c);
    }
    return makes;
}();

bool mayMakeWrittenAt(char c) {
    return kMakesWrittenAt.at(static_cast<unsigned char>(c));
}

// As starts_with, for the few bytes of a reference's name: a byte loop that the first differing byte
// ends costs less there than a call to memcmp.
bool beginsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] != prefix[i]) {
            return false;
        }
    }
    return true;
}

std::size_t pairIndex(char first, char second) {
    return static_cast<std::size_t>(static_cast<unsigned char>(first)) * 256 + static_cast<unsigned char>(second);
}

char hexDigitOf(unsigned value) {
    return "0123456789abcdef"[value & 0xFU];
}

// What a named reference's characters are to the walk and to the written-out forms.
enum class ReferenceKind : unsigned char {
    Changing,       // an address character, a blank, a "%" or a letter: decoding it may change a candidate
    Inert,          // none of those: the walk stops at it as at the reference, and no form holds it
    OpeningBracket, // inert unless a written-out form begins with it
    ClosingBracket, // inert unless a written-out form ends with it
};

ReferenceKind kindOf(std::string_view characters) {
    if (characters.size() == 1 && encoded_forms::closingBracketOf(characters.front()) != 0) {
        return ReferenceKind::OpeningBracket;
    }
    if (characters.size() == 1 && encoded_forms::isClosingBracket(characters.front())) {
        return ReferenceKind::ClosingBracket;
    }
    const bool inert = std::ranges::none_of(characters, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && (kBeforeMarker.contains(c) || ascii::isAlphanumeric(c) || encoded_forms::isBlank(c) ||
                               c == encoded_forms::kEscapeStart || encoded_forms::closingBracketOf(c) != 0 ||
                               encoded_forms::isClosingBracket(c));
    });
    return inert ? ReferenceKind::Inert : ReferenceKind::Changing;
}

// The names the finder keeps the last looked-up of: at most eight bytes, ";" included, as a number.
constexpr std::size_t kShortName = sizeof(std::uint64_t);

std::uint64_t shortNameKey(std::string_view name) {
    std::uint64_t key = 0;
    std::memcpy(&key, name.data(), std::min(name.size(), kShortName));
    return key;
}

} // namespace

EncodedPieceFinder::EncodedPieceFinder(std::string_view page, std::string_view marker, WrittenOutAddresses writtenOut,
                                       VectorWidth width)
    : page_(page)
    , marker_(marker)
    , writtenOut_(writtenOut == WrittenOutAddresses::Decoded)
    , creatingNames_(creatingNamesOf(marker, writtenOut_))
    , markerMayChange_(encoded_forms::decodingMayChangeAt(marker.front(), writtenOut_))
    , markerInReferences_(marker.size() == 1 && (ascii::isAlphanumeric(marker.front()) ||
                                                 marker.front() == kReferenceStart || marker.front() == ';'))
    , busy_(page, marker, writtenOut_, creatingStarts(), width) {
    for (unsigned second = 0; second < 256; ++second) {
        creatingPairs_.set(pairIndex('#', static_cast<char>(second)));
    }
    for (const CreatingName& name : creatingNames_) {
        const std::size_t pair = pairIndex(name.name[0], name.name[1]); // every name has two bytes at least
        creatingPairs_.set(pair);
        closingOnlyPairs_.set(pair, name.closingBracketOnly);
    }
    for (const CreatingName& name : creatingNames_) {
        if (!name.closingBracketOnly) {
            closingOnlyPairs_.reset(pairIndex(name.name[0], name.name[1]));
        }
    }
    // The table is sorted, so the names of one first letter stand together.
    for (std::size_t i = 0; i < creatingNames_.size(); ++i) {
        auto& range = namesByFirstLetter_.at(static_cast<unsigned char>(creatingNames_[i].name.front()));
        if (range.first == range.second) {
            range.first = i;
        }
        range.second = i + 1;
    }
}

// The names worth decoding after an "&": those of a character that can put the marker in. A name is
// decoded as the longest that stands there, so a reference none of them begins cannot.
std::vector<EncodedPieceFinder::CreatingName> EncodedPieceFinder::creatingNamesOf(std::string_view marker,
                                                                                  bool writtenOut) {
    std::vector<CreatingName> names;
    for (const NamedReference& reference : htmlNamedReferences()) {
        const std::string_view characters = reference.characters;
        const bool markerOrEscape = characters.find(marker) != std::string_view::npos ||
                                    characters.find(kEscapeStart) != std::string_view::npos;
        if (markerOrEscape || (writtenOut && std::ranges::any_of(characters, mayMakeWrittenAt))) {
            // A closing bracket only matters after "at", which a page rarely writes before one, unless
            // it is the marker.
            const bool closingOnly = !markerOrEscape && std::ranges::all_of(characters, isClosingBracket);
            names.push_back({reference.name, closingOnly});
        }
    }
    return names;
}

// The bytes after an "&" and a "%" that may begin what puts the marker in, as referenceEvents and
// percentEvents tell them.
CreatingStarts EncodedPieceFinder::creatingStarts() const {
    constexpr std::size_t kBeyondAscii = 0x80; // stands for every byte
    CreatingStarts starts;
    starts.afterAmpersand.set('#');
    for (const CreatingName& name : creatingNames_) {
        starts.afterAmpersand.set(static_cast<unsigned char>(name.name.front()));
    }
    if (writtenOut_) {
        for (std::size_t byte = 0; byte < starts.afterPercent.size(); ++byte) {
            const auto c = static_cast<char>(byte);
            starts.afterPercent.set(byte, ascii::isHexDigit(c) || c == kReferenceStart);
        }
    } else {
        starts.afterPercent.set(kBeyondAscii); // an escape with an "&" as its second byte may too
    }
    return starts;
}

void EncodedPieceFinder::scan(std::size_t from, std::size_t to) {
    for (std::size_t part = std::max(from, decidedTo_); part < to;
         part = std::max(part + BusyByteSearch::kSpan, decidedTo_)) {
        const PagePiece searched{part, std::min(to, part + BusyByteSearch::kSpan)};
        busy_.findMarkersOrCreating(searched.begin, searched.end, found_);
        if (found_.holdsEveryChange) {
            if (foundChangeIn(searched, part, References::AllChange)) {
                lookAtChanges(searched);
            } else {
                lookAtOnlyMarkers(searched);
            }
            continue;
        }
        for (std::size_t i = 0; i < found_.count; ++i) {
            const std::size_t at = part + found_.offsets[i];
            if (at >= decidedTo_ && !startsNoCreatingReference(at)) {
                lookAt(at, searched);
            }
        }
    }
}

// The markers of a part in which nothing may change: only the pieces that reach out of it may be
// worth decoding, those of its first marker and of its last. Prose, an address list above all, holds
// many markers and few changes.
void EncodedPieceFinder::lookAtOnlyMarkers(PagePiece searched) {
    std::size_t first = kNone;
    std::size_t last = kNone;
    for (std::size_t i = 0; i < found_.count; ++i) {
        const std::size_t at = searched.begin + found_.offsets[i];
        if (at >= decidedTo_ && beginsWith(page_.substr(at), marker_)) {
            first = std::min(first, at);
            last = at;
        }
    }
    for (const std::size_t at : {first, last}) {
        if (at != kNone && at >= decidedTo_) {
            lookAt(at, searched);
        }
    }
}

// The bytes of a part of prose, where every change was found with the markers: a piece is kept for
// what may put the marker in, or for a change beside a marker, so that the markers of an address
// list cost no look of their own but where a change stands beside them. The pieces of the part's
// first and last markers may reach out of it, beyond the changes found: those two are looked at as
// in HTML, and so is every marker that decoding may change.
void EncodedPieceFinder::lookAtChanges(PagePiece searched) {
    const auto markerAt = [this](std::size_t at) {
        return page_[at] == marker_.front() && beginsWith(page_.substr(at), marker_);
    };
    std::size_t first = kNone;
    for (std::size_t i = 0; i < found_.count && first == kNone; ++i) {
        const std::size_t at = searched.begin + found_.offsets[i];
        first = at >= decidedTo_ && markerAt(at) ? at : kNone;
    }
    std::size_t last = kNone;
    for (std::size_t i = found_.count; i > 0 && last == kNone; --i) {
        const std::size_t at = searched.begin + found_.offsets[i - 1];
        last = at >= decidedTo_ && markerAt(at) ? at : kNone;
    }
    PagePiece piece;               // the piece of the last change that was no more than a change
    bool pieceHoldsMarker = false; // and whether a marker stands in it
    for (std::size_t i = 0; i < found_.count; ++i) {
        const std::size_t at = searched.begin + found_.offsets[i];
        if (at < decidedTo_) {
            continue;
        }
        if (markerAt(at)) {
            if (at == first || at == last || markerMayChange_) {
                lookAt(at, searched);
            }
            continue;
        }
        // Most "&"s of a page cannot put the marker in, and matter only beside one.
        const bool mayCreate = !startsNoCreatingReference(at);
        if (mayCreate) {
            const unsigned events = eventsAt(at);
            if ((events & kCreating) != 0) {
                keep(pieceAround(at));
                continue;
            }
            if ((events & kChanging) == 0) {
                continue;
            }
        }
        if (at >= piece.end) {
            piece = pieceAround(at);
            pieceHoldsMarker = findMarker(page_.substr(0, piece.end), marker_, piece.begin) != std::string_view::npos;
        }
        if (pieceHoldsMarker && (mayCreate || (eventsAt(at) & kChanging) != 0)) {
            keep(piece);
        }
    }
}

// One byte of the page-wide search, in the part `searched`: what may put the marker in has its piece
// kept, and a marker has its piece searched for changes. Either way the piece is decided, and the
// search goes on past it.
void EncodedPieceFinder::lookAt(std::size_t at, PagePiece searched) {
    const unsigned events = eventsAt(at);
    if ((events & kCreating) != 0) {
        keep(pieceAround(at));
    } else if ((events & kMarker) != 0) {
        const PagePiece piece = pieceAround(at);
        // Prose's parts were searched for changes already, and most lines lie in one part.
        const bool changing = (events & kChanging) != 0 ||
                              (found_.holdsEveryChange && piece.begin >= searched.begin && piece.end <= searched.end
                                   ? foundChangeIn(piece, searched.begin, References::InertPassedOver)
                                   : holdsChange(piece));
        if (changing) {
            keep(piece);
        }
        decidedTo_ = piece.end;
    }
}

// Whether decoding may change anything in `piece`; whatever may put the marker in may change it too.
bool EncodedPieceFinder::holdsChange(PagePiece piece) const {
    for (std::size_t at = busy_.nextChange(piece.begin, piece.end); at < piece.end;
         at = busy_.nextChange(at + 1, piece.end)) {
        if ((eventsAt(at) & kChanging) != 0) {
            return true;
        }
    }
    return false;
}

// The same answer from the bytes found in the part from `part`, which hold every change and `piece`.
// A whole part is only asked whether it may need a closer look, which any reference gives it: its
// first reference answers, where telling the inert ones would read every one.
bool EncodedPieceFinder::foundChangeIn(PagePiece piece, std::size_t part, References references) const {
    const auto* const found = found_.offsets.data();
    for (const auto* offset = std::lower_bound(found, found + found_.count, piece.begin - part);
         offset != found + found_.count && part + *offset < piece.end; ++offset) {
        const std::size_t at = part + *offset;
        if ((page_[at] != marker_.front() || markerMayChange_) && (eventsAt(at, references) & kChanging) != 0) {
            return true;
        }
    }
    return false;
}

void EncodedPieceFinder::keep(PagePiece piece) {
    pieces_.push_back(piece);
    decidedTo_ = piece.end;
}

std::vector<PagePiece> EncodedPieceFinder::finish() {
    return std::move(pieces_);
}

unsigned EncodedPieceFinder::eventsAt(std::size_t at, References references) const {
    unsigned events = page_[at] == marker_.front() && beginsWith(page_.substr(at), marker_) ? kMarker : 0U;
    switch (page_[at]) {
    case kReferenceStart:
        events |= referenceEvents(at, references);
        break;
    case kEscapeStart:
        events |= percentEvents(at);
        break;
    case kCloudflareDash:
        events |= cloudflareWordAt(at) ? kChanging | kCreating : 0U;
        break;
    default:
        events |= writtenOut_ && isClosingBracket(page_[at]) ? closingBracketEvents(at) : 0U;
        break;
    }
    return events;
}

// Whether an "&" that cannot put the marker in stands at `at`: most of those a page holds, told by the
// two bytes after it (and, for a closing bracket's names, by the "at" before it) before anything else
// is looked at.
bool EncodedPieceFinder::startsNoCreatingReference(std::size_t at) const {
    if (page_[at] != kReferenceStart || page_[at] == marker_.front() || at + 2 >= page_.size()) {
        return false;
    }
    const std::size_t pair = pairIndex(page_[at + 1], page_[at + 2]);
    return !creatingPairs_[pair] || (closingOnlyPairs_[pair] && !afterWrittenAt(at));
}

unsigned EncodedPieceFinder::referenceEvents(std::size_t at, References references) const {
    if (at + 1 == page_.size() || !(page_[at + 1] == '#' || ascii::isAlphanumeric(page_[at + 1]))) {
        return 0; // no reference starts here
    }
    if (page_[at + 1] != '#' && (startsNoCreatingReference(at) || !mayNameCreatingCharacter(at))) {
        // A name, but none that may put the marker in.
        return references == References::InertPassedOver && isInertReference(at) ? 0U : kChanging;
    }
    const auto reference = referenceAt(page_, at, ReferenceSite::Text);
    if (!reference) {
        return 0;
    }
    const std::string_view characters = reference->characters;
    const bool creating =
        characters.find(marker_) != std::string_view::npos || characters.find(kEscapeStart) != std::string_view::npos ||
        (writtenOut_ && (std::ranges::any_of(characters, [](char c) { return isLetterOfWrittenAt(c) || isBlank(c); }) ||
                         (std::ranges::any_of(characters, isClosingBracket) && afterWrittenAt(at))));
    return creating ? kChanging | kCreating : kChanging;
}

// Whether the named reference at `at` changes nothing the walk finds when decoded: it is written with
// its ";", so that it ends the walk's runs where its character would, and its character is none an
// address holds, nor the marker, nor part of a written-out form there.
bool EncodedPieceFinder::isInertReference(std::size_t at) const {
    if (markerInReferences_) {
        return false;
    }
    const std::string_view rest = page_.substr(at + 1, kLongestReferenceName);
    const std::size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) {
        return false;
    }
    const NamedReference* const reference = recentReference(rest.substr(0, semicolon + 1));
    if (reference == nullptr || reference->characters.find(marker_) != std::string_view::npos) {
        return false;
    }
    switch (kindOf(reference->characters)) {
    case ReferenceKind::Inert:
        return true;
    case ReferenceKind::OpeningBracket:
        return !writtenOut_ || !mayStartWrittenOutForm(at + 1 + reference->name.size());
    case ReferenceKind::ClosingBracket:
        return !writtenOut_ || !mayEndWrittenOutForm(at);
    case ReferenceKind::Changing:
        break;
    }
    return false;
}

// The reference named `name`, ";" included, looked up once for each short name a page writes: a page
// writes a few names over and over.
const NamedReference* EncodedPieceFinder::recentReference(std::string_view name) const {
    if (name.size() > kShortName) {
        return findNamedReference(name);
    }
    const std::uint64_t key = shortNameKey(name); // never 0: the name holds its ";"
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    constexpr unsigned kSlotBits = 4;
    static_assert(std::tuple_size_v<decltype(recentNames_)> == std::size_t{1} << kSlotBits);
    RecentName& slot = recentNames_.at((key * kOdd) >> (64U - kSlotBits));
    if (slot.key != key) {
        slot = {key, findNamedReference(name)};
    }
    return slot.reference;
}

// Whether a written-out form may begin with a bracket whose text ends before `after`: blanks, then
// a word or its character, or anything encoded that may become one.
bool EncodedPieceFinder::mayStartWrittenOutForm(std::size_t after) const {
    while (after < page_.size() && isBlank(page_[after])) {
        ++after;
    }
    const std::string_view rest = page_.substr(after);
    return rest.empty() || rest.front() == kReferenceStart ||
           std::ranges::any_of(encoded_forms::kWrittenOutWords, [rest](const encoded_forms::WrittenOutWord& word) {
               return ascii::startsWithIgnoringCase(rest, word.word) || rest.front() == word.character;
           });
}

// Whether a written-out form may end with a bracket whose text begins at `before`: a word or its
// character, then blanks, or a reference's end that may be one of them.
bool EncodedPieceFinder::mayEndWrittenOutForm(std::size_t before) const {
    while (before > 0 && isBlank(page_[before - 1])) {
        --before;
    }
    const std::string_view text = page_.substr(0, before);
    return text.empty() || text.back() == ';' ||
           std::ranges::any_of(encoded_forms::kWrittenOutWords, [text](const encoded_forms::WrittenOutWord& word) {
               return text.back() == word.character ||
                      (text.size() >= word.word.size() &&
                       ascii::equalsIgnoringCase(text.substr(text.size() - word.word.size()), word.word));
           });
}

bool EncodedPieceFinder::mayNameCreatingCharacter(std::size_t at) const {
    const std::string_view rest = page_.substr(at + 1);
    bool afterAtKnown = false;
    bool afterAt = false;
    const auto [first, last] = namesByFirstLetter_.at(static_cast<unsigned char>(rest.front()));
    for (std::size_t i = first; i < last; ++i) {
        const CreatingName& name = creatingNames_[i];
        if (!beginsWith(rest, name.name)) {
            continue;
        }
        if (!name.closingBracketOnly) {
            return true;
        }
        if (!afterAtKnown) {
            afterAt = afterWrittenAt(at);
            afterAtKnown = true;
        }
        if (afterAt) {
            return true;
        }
    }
    return false;
}

unsigned EncodedPieceFinder::percentEvents(std::size_t at) const {
    const std::string_view escape = page_.substr(at + 1, 2);
    bool creating = false;
    if (marker_.size() > 1) {
        creating = true; // a target's bytes that are no UTF-8 become U+FFFD, which may be the marker
    } else if (writtenOut_) {
        // An escape may stand for the marker or for any part of a written-out form.
        creating = !escape.empty() && (ascii::isHexDigit(escape.front()) || escape.front() == kReferenceStart);
    } else {
        const auto byte = static_cast<unsigned char>(marker_.front());
        const std::string markerEscape{hexDigitOf(byte >> 4U), hexDigitOf(byte)};
        creating =
            escape.find(kReferenceStart) != std::string_view::npos || ascii::equalsIgnoringCase(escape, markerEscape);
    }
    return creating ? kChanging | kCreating : kChanging;
}

unsigned EncodedPieceFinder::closingBracketEvents(std::size_t at) const {
    std::size_t before = at;
    while (before > 0 && isBlank(page_[before - 1])) {
        --before;
    }
    if (before == 0) {
        return 0;
    }
    const char last = page_[before - 1];
    if (afterWrittenAt(at)) {
        return kChanging | kCreating;
    }
    return encoded_forms::mayEndWrittenOutWord(last) ? kChanging : 0U;
}

// True when "at" and blanks stand just before `at`.
bool EncodedPieceFinder::afterWrittenAt(std::size_t at) const {
    while (at > 0 && isBlank(page_[at - 1])) {
        --at;
    }
    constexpr std::string_view kAt = encoded_forms::kWrittenAt.word; // two letters, in lower case
    static_assert(kAt.size() == 2 && kAt[0] == ascii::toLower(kAt[0]) && kAt[1] == ascii::toLower(kAt[1]));
    return at >= 2 && ascii::toLower(page_[at - 1]) == kAt[1] && ascii::toLower(page_[at - 2]) == kAt[0];
}

bool EncodedPieceFinder::cloudflareWordAt(std::size_t dash) const {
    using encoded_forms::kDashInCloudflareWords;
    if (dash < kDashInCloudflareWords) {
        return false;
    }
    const std::string_view from = page_.substr(dash - kDashInCloudflareWords);
    return from.starts_with(encoded_forms::kCloudflareAttribute) || from.starts_with(encoded_forms::kCloudflareLink);
}

PagePiece EncodedPieceFinder::pieceAround(std::size_t at) const {
    PagePiece piece{0, page_.size()};
    for (std::size_t searchTo = at; searchTo > 0;) {
        const void* found = ::memrchr(page_.data(), '\n', searchTo);
        if (found == nullptr) {
            break;
        }
        const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - page_.data());
        if (isCut(lineEnd + 1)) {
            piece.begin = lineEnd + 1;
            break;
        }
        searchTo = lineEnd;
    }
    for (std::size_t searchFrom = at; searchFrom < page_.size();) {
        const void* found = std::memchr(page_.data() + searchFrom, '\n', page_.size() - searchFrom);
        if (found == nullptr) {
            break;
        }
        const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - page_.data());
        if (isCut(lineEnd + 1)) {
            piece.end = lineEnd + 1;
            break;
        }
        searchFrom = lineEnd + 1;
    }
    return piece;
}

// A line end cuts the page unless it stands between an attribute name ending as data-cfemail does or
// an "=" and what follows them: the one step that reads over lines.
bool EncodedPieceFinder::isCut(std::size_t at) const {
    std::size_t before = at - 1; // the line end
    for (std::size_t looked = 0; before > 0 && ascii::isSpace(page_[before - 1]); --before) {
        if (++looked == kCutLookBack) {
            return false;
        }
    }
    return before == 0 || (page_[before - 1] != '=' && page_[before - 1] != encoded_forms::kCloudflareAttribute.back());
}

} // namespace lumeno

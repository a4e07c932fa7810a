#include "encoded_pieces.h"

#include "ascii.h"
#include "html_entities.h"
#include "html_named_references.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumeno {
namespace {

constexpr std::string_view kCloudflareAttribute = "data-cfemail";
constexpr std::string_view kCloudflareLink = "/cdn-cgi/l/email-protection#";
constexpr std::size_t kDashInCloudflareWords = 4; // both words hold a "-" four bytes in
// What a written-out form may be made of, besides the marker: the letters of "at", the blanks
// around it and the brackets that close it.
constexpr std::string_view kWrittenOutCharacters = "aAtT \t])}>";
constexpr std::string_view kClosingBrackets = "])}>";
// How far back a line end looks for an attribute name or "=" it may stand between.
constexpr std::size_t kCutLookBack = 64;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool holdsAnyOf(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

char hexDigitOf(unsigned value) {
    return "0123456789abcdef"[value & 0xFU];
}

} // namespace

EncodedPieceFinder::EncodedPieceFinder(std::string_view page, std::string_view marker, WrittenOutAddresses writtenOut)
    : page_(page)
    , marker_(marker)
    , writtenOut_(writtenOut == WrittenOutAddresses::Decoded) {
    const auto watch = [this](char c) { watched_.at(watchedCount_++) = c; };
    watch(marker_.front());
    watch('&');
    watch('%');
    watch('-');
    if (writtenOut_) {
        for (const char c : kClosingBrackets) {
            watch(c);
        }
    }
    // The names worth decoding after an "&": those of a character that can put the marker in.
    referenceStarts_.at('#') = true;
    for (const NamedReference& reference : htmlNamedReferences()) {
        const std::string_view characters = reference.characters;
        if (characters.find(marker_) != std::string_view::npos || characters.find('%') != std::string_view::npos ||
            (writtenOut_ && holdsAnyOf(characters, kWrittenOutCharacters))) {
            referenceStarts_.at(static_cast<unsigned char>(reference.name.front())) = true;
        }
    }
}

void EncodedPieceFinder::scan(std::size_t from, std::size_t to) {
    std::size_t at = from;
#ifdef __SSE2__
    constexpr std::size_t kStep = 16;
    // Eight bytes always: the watched ones repeated fill what is left.
    const auto lane = [this](std::size_t i) { return _mm_set1_epi8(watched_.at(i % watchedCount_)); };
    const __m128i w0 = lane(0), w1 = lane(1), w2 = lane(2), w3 = lane(3);
    const __m128i w4 = lane(4), w5 = lane(5), w6 = lane(6), w7 = lane(7);
    for (; at + kStep <= to; at += kStep) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(page_.data() + at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, w0), _mm_cmpeq_epi8(bytes, w1)),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, w2), _mm_cmpeq_epi8(bytes, w3))),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, w4), _mm_cmpeq_epi8(bytes, w5)),
                                      _mm_or_si128(_mm_cmpeq_epi8(bytes, w6), _mm_cmpeq_epi8(bytes, w7))));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
            look(at + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
#endif
    for (; at < to; ++at) {
        if (std::memchr(watched_.data(), page_[at], watchedCount_) != nullptr) {
            look(at);
        }
    }
}

void EncodedPieceFinder::look(std::size_t at) {
    unsigned events = page_.compare(at, marker_.size(), marker_) == 0 ? kMarker : 0U;
    switch (page_[at]) {
    case '&':
        events |= referenceEvents(at);
        break;
    case '%':
        events |= percentEvents(at);
        break;
    case '-':
        events |= cloudflareWordAt(at) ? kChanging | kCreating : 0U;
        break;
    case ']':
    case ')':
    case '}':
    case '>':
        events |= writtenOut_ ? closingBracketEvents(at) : 0U;
        break;
    default:
        break;
    }
    if (events != 0) {
        record(at, events);
    }
}

unsigned EncodedPieceFinder::referenceEvents(std::size_t at) const {
    if (at + 1 == page_.size() || !(page_[at + 1] == '#' || ascii::isAlphanumeric(page_[at + 1]))) {
        return 0; // no reference starts here
    }
    if (!referenceStarts_.at(static_cast<unsigned char>(page_[at + 1]))) {
        return kChanging;
    }
    const auto reference = referenceAt(page_, at, ReferenceSite::Text);
    if (!reference) {
        return 0;
    }
    const std::string_view characters = reference->characters;
    const bool creating =
        characters.find(marker_) != std::string_view::npos || characters.find('%') != std::string_view::npos ||
        (writtenOut_ &&
         (holdsAnyOf(characters, "aAtT \t") || (holdsAnyOf(characters, kClosingBrackets) && afterWrittenAt(at))));
    return creating ? kChanging | kCreating : kChanging;
}

unsigned EncodedPieceFinder::percentEvents(std::size_t at) const {
    const std::string_view escape = page_.substr(at + 1, 2);
    bool creating = false;
    if (marker_.size() > 1) {
        creating = true; // a target's bytes that are no UTF-8 become U+FFFD, which may be the marker
    } else if (writtenOut_) {
        // An escape may stand for the marker or for any part of a written-out form.
        creating = !escape.empty() && (ascii::isHexDigit(escape.front()) || escape.front() == '&');
    } else {
        const auto byte = static_cast<unsigned char>(marker_.front());
        const std::string markerEscape{hexDigitOf(byte >> 4U), hexDigitOf(byte)};
        creating = escape.find('&') != std::string_view::npos || ascii::equalsIgnoringCase(escape, markerEscape);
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
    return last == 't' || last == 'T' || last == '@' || last == '.' ? kChanging : 0U;
}

// True when "at" and blanks stand just before `at`.
bool EncodedPieceFinder::afterWrittenAt(std::size_t at) const {
    while (at > 0 && isBlank(page_[at - 1])) {
        --at;
    }
    return at >= 2 && ascii::toLower(page_[at - 1]) == 't' && ascii::toLower(page_[at - 2]) == 'a';
}

bool EncodedPieceFinder::cloudflareWordAt(std::size_t dash) const {
    if (dash < kDashInCloudflareWords) {
        return false;
    }
    const std::string_view from = page_.substr(dash - kDashInCloudflareWords);
    return from.starts_with(kCloudflareAttribute) || from.starts_with(kCloudflareLink);
}

// Events of one position, gathered into the piece around it. A piece is only cut out of the page
// when it may need decoding, so a marker or a reference far from the other costs no search for
// line ends.
void EncodedPieceFinder::record(std::size_t at, unsigned events) {
    if (open_ && at < piece_.end) {
        pieceEvents_ |= events;
        return;
    }
    const bool needed = (events & kCreating) != 0 || (events & (kMarker | kChanging)) == (kMarker | kChanging) ||
                        ((events & kMarker) != 0 && lastChanging_ != kNone) ||
                        ((events & kChanging) != 0 && lastMarker_ != kNone);
    if (!needed) {
        if ((events & kMarker) != 0) {
            lastMarker_ = at;
        } else {
            lastChanging_ = at;
        }
        return;
    }
    closePiece();
    piece_ = pieceAround(at);
    open_ = true;
    pieceEvents_ = events;
    if (lastMarker_ != kNone && lastMarker_ >= piece_.begin) {
        pieceEvents_ |= kMarker;
    }
    if (lastChanging_ != kNone && lastChanging_ >= piece_.begin) {
        pieceEvents_ |= kChanging;
    }
    lastMarker_ = lastChanging_ = kNone;
}

void EncodedPieceFinder::closePiece() {
    if (open_ && ((pieceEvents_ & kCreating) != 0 || (pieceEvents_ & (kMarker | kChanging)) == (kMarker | kChanging))) {
        pieces_.push_back(piece_);
    }
    open_ = false;
}

std::vector<PagePiece> EncodedPieceFinder::finish() {
    closePiece();
    return std::move(pieces_);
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

// A line end cuts the page unless it stands between an attribute name ending in "l" (such as
// data-cfemail) or an "=" and what follows them: the one step that reads over lines.
bool EncodedPieceFinder::isCut(std::size_t at) const {
    std::size_t before = at - 1; // the line end
    for (std::size_t looked = 0; before > 0 && ascii::isSpace(page_[before - 1]); --before) {
        if (++looked == kCutLookBack) {
            return false;
        }
    }
    return before == 0 || (page_[before - 1] != '=' && page_[before - 1] != 'l');
}

} // namespace lumeno

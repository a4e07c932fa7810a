#include "encoded_pieces.h"

#include "ascii.h"
#include "html_entities.h"
#include "html_named_references.h"

#include <algorithm>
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

bool holdsAnyOf(std::string_view text, std::string_view wanted) {
    return text.find_first_of(wanted) != std::string_view::npos;
}

std::size_t pairIndex(char first, char second) {
    return static_cast<std::size_t>(static_cast<unsigned char>(first)) * 256 + static_cast<unsigned char>(second);
}

char hexDigitOf(unsigned value) {
    return "0123456789abcdef"[value & 0xFU];
}

} // namespace

EncodedPieceFinder::EncodedPieceFinder(std::string_view page, std::string_view marker, WrittenOutAddresses writtenOut)
    : page_(page)
    , marker_(marker)
    , writtenOut_(writtenOut == WrittenOutAddresses::Decoded)
    , quiet_(page, marker, writtenOut_) {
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
    // The names worth decoding after an "&": those of a character that can put the marker in. A
    // name is decoded as the longest that stands there, so a reference none of them begins cannot.
    for (const NamedReference& reference : htmlNamedReferences()) {
        const std::string_view characters = reference.characters;
        if (characters.find(marker_) != std::string_view::npos || characters.find('%') != std::string_view::npos ||
            (writtenOut_ && holdsAnyOf(characters, kWrittenOutCharacters))) {
            // A closing bracket only matters after "at", which a page rarely writes before one.
            const bool closingOnly = characters.find_first_not_of(kClosingBrackets) == std::string_view::npos;
            creatingNames_.push_back({reference.name, closingOnly});
        }
    }
    for (unsigned second = 0; second < 256; ++second) {
        creatingPairs_.set(pairIndex('#', static_cast<char>(second)));
    }
    for (const CreatingName& name : creatingNames_) {
        creatingPairs_.set(pairIndex(name.name[0], name.name[1])); // every name has two bytes at least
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

void EncodedPieceFinder::scan(std::size_t from, std::size_t to) {
    std::size_t at = from;
#ifdef __SSE2__
    // The blocks quiet_blocks.h lets through are tested byte by byte against the watched ones, and a
    // "-" or a closing bracket is only looked at when the byte four before it or the one before it
    // can begin a Cloudflare word or end a written-out form.
    constexpr std::size_t kStep = 16;
    const auto set = [](char c) { return _mm_set1_epi8(c); };
    const __m128i marker = set(marker_.front());
    const __m128i ampersand = set('&');
    const __m128i percent = set('%');
    const __m128i dash = set('-');
    const __m128i square = set(']');
    const __m128i round = set(')');
    const __m128i curly = set('}');
    const __m128i angle = set('>');
    const __m128i d = set('d');
    const __m128i slash = set('/');
    const __m128i t = set('t');
    const __m128i bigT = set('T');
    const __m128i sign = set('@');
    const __m128i dot = set('.');
    const __m128i space = set(' ');
    const __m128i tab = set('\t');
    const __m128i brackets = writtenOut_ ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    // The first four bytes of the page, which the step below cannot look back from, one at a time.
    at = std::max(from, kDashInCloudflareWords);
    for (std::size_t i = from; i < at && i < to; ++i) {
        if (std::memchr(watched_.data(), page_[i], watchedCount_) != nullptr) {
            look(i);
        }
    }
    const auto load = [this](std::size_t i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(page_.data() + i));
    };
    // A longer marker is told by its first and last byte at once: its first byte also starts every
    // full-width comma of a Chinese page.
    const std::size_t markerLast = marker_.size() - 1;
    const __m128i markerEnd = set(marker_.back());
    // Most blocks of text and HTML hold nothing to look at: they are passed over first, many bytes
    // a step, and the rest tested here as they always were.
    // Markers alone are only remembered, the last one, while no change waits for them and no piece
    // is open: then they are passed over with the quiet blocks.
    const auto markersBusy = [this](std::size_t from) {
        return lastChanging_ != kNone || (open_ && from < piece_.end);
    };
    // Busy blocks come in runs in HTML: the block after a busy one is tested here at once, and the
    // quiet ones are looked for again only after a block with nothing in it.
    bool busyBlock = false;
    for (at = quiet_.nextBusy(at, to, markersBusy(at), lastMarker_); quiet_.fits(at, to);
         at = busyBlock ? at + kStep : quiet_.nextBusy(at + kStep, to, markersBusy(at + kStep), lastMarker_)) {
        const __m128i bytes = load(at);
        const __m128i markers =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, marker), _mm_cmpeq_epi8(load(at + markerLast), markerEnd));
        const __m128i before = load(at - 1);
        const __m128i fourBefore = load(at - kDashInCloudflareWords);
        const __m128i word =
            _mm_and_si128(_mm_cmpeq_epi8(bytes, dash),
                          _mm_or_si128(_mm_cmpeq_epi8(fourBefore, d), _mm_cmpeq_epi8(fourBefore, slash)));
        const __m128i closing = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, square), _mm_cmpeq_epi8(bytes, round)),
                                             _mm_or_si128(_mm_cmpeq_epi8(bytes, curly), _mm_cmpeq_epi8(bytes, angle)));
        const __m128i formEnd =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(before, t), _mm_cmpeq_epi8(before, bigT)),
                                      _mm_or_si128(_mm_cmpeq_epi8(before, sign), _mm_cmpeq_epi8(before, dot))),
                         _mm_or_si128(_mm_cmpeq_epi8(before, space), _mm_cmpeq_epi8(before, tab)));
        const __m128i others =
            _mm_or_si128(_mm_or_si128(markers, _mm_cmpeq_epi8(bytes, percent)),
                         _mm_or_si128(word, _mm_and_si128(brackets, _mm_and_si128(closing, formEnd))));
        const __m128i ampersands = _mm_cmpeq_epi8(bytes, ampersand);
        busyBlock = _mm_movemask_epi8(_mm_or_si128(others, ampersands)) != 0;
        // Markers alone, with no change waiting for them and no piece open: the last one is all
        // that is remembered of them.
        const auto markerMask = static_cast<unsigned>(_mm_movemask_epi8(markers));
        if (markerMask != 0 && markerMask == static_cast<unsigned>(_mm_movemask_epi8(others)) &&
            _mm_movemask_epi8(ampersands) == 0 && lastChanging_ == kNone && !(open_ && at < piece_.end)) {
            lastMarker_ = at + 31 - static_cast<std::size_t>(__builtin_clz(markerMask));
            continue;
        }
        if (_mm_movemask_epi8(others) == 0 &&
            takeOnlyChanging(at, static_cast<unsigned>(_mm_movemask_epi8(ampersands)))) {
            continue;
        }
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(others, ampersands))); mask != 0;
             mask &= mask - 1) {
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

// The "&"s of sixteen bytes with nothing else to look at, taken at once where that is the same as
// one at a time: no piece is open over them, no marker waits for a change near it, and no reference
// begins with two bytes that may put the marker in. Then the last one alone is remembered; false
// when they must be looked at one by one.
bool EncodedPieceFinder::takeOnlyChanging(std::size_t at, unsigned ampersands) {
    if (ampersands == 0) {
        return true;
    }
    if ((open_ && at < piece_.end) || lastMarker_ != kNone) {
        return false;
    }
    bool creating = false;
    for (unsigned mask = ampersands; mask != 0; mask &= mask - 1) {
        const std::size_t amp = at + static_cast<std::size_t>(__builtin_ctz(mask));
        creating |= amp + 2 < page_.size() && creatingPairs_.test(pairIndex(page_[amp + 1], page_[amp + 2]));
    }
    if (creating) {
        return false;
    }
    // An "&" that starts no reference changes nothing, but counting it only decodes one piece more.
    lastChanging_ = at + 31 - static_cast<std::size_t>(__builtin_clz(ampersands));
    return true;
}

void EncodedPieceFinder::look(std::size_t at) {
    unsigned events = page_[at] == marker_.front() && page_.substr(at).starts_with(marker_) ? kMarker : 0U;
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
    if (page_[at + 1] != '#' && !mayNameCreatingCharacter(at)) {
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

bool EncodedPieceFinder::mayNameCreatingCharacter(std::size_t at) const {
    const std::string_view rest = page_.substr(at + 1);
    bool afterAtKnown = false;
    bool afterAt = false;
    const auto [first, last] = namesByFirstLetter_.at(static_cast<unsigned char>(rest.front()));
    for (std::size_t i = first; i < last; ++i) {
        const CreatingName& name = creatingNames_[i];
        if (!rest.starts_with(name.name)) {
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

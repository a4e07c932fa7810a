// The e-mail address walk. Wherever the marker stands in the text, a run of address characters is
// grown forwards and then backwards from it, and the result is accepted by a few simple tests.
//
// The walk jumps from one marker to the next instead of visiting every position: what it reports
// and where it can be stopped are those of a walk position by position, because only a marker
// position can start a candidate. The sink is asked whether to go on at every check point, one per
// slice of the text.
//
// A page that hides addresses in encoded forms is walked a second time, decoded as a visitor reads
// it: only the pieces of it where something encoded may change what the walk finds.

#include "address_extractor.h"

#include "address_chars.h"
#include "busy_bytes.h"
#include "check_points.h"
#include "decoded_page.h"
#include "encoded_pieces.h"
#include "marker_search.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumeno {
namespace {

constexpr std::size_t kMaxRun = 50; // characters taken on each side of the marker

enum class Verdict {
    NoDomain, // failed the domain test: nothing is written
    Rejected, // grown but not accepted: only the counter line is written again
    Accepted,
};

// One marker occurrence grown into a candidate: the bytes [begin, end) of the text.
struct Candidate {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A candidate of a slice, gathered before the slice's writes.
struct WalkCandidate {
    Verdict verdict = Verdict::NoDomain;
    Candidate bytes;
};

// How many candidates ahead the list's slot is brought into the cache: enough to hide a miss
// behind the writes of those before it.
constexpr std::size_t kPrefetchAhead = 4;
// How many bytes of pieces are decoded at once.
constexpr std::size_t kDecodedAtOnce = std::size_t{256} * 1024;

std::string_view textOf(std::string_view text, const Candidate& candidate) {
    return text.substr(candidate.begin, candidate.end - candidate.begin);
}

// Grows the candidate around the marker that stands at `at`.
Verdict growCandidate(std::string_view text, std::size_t at, std::string_view marker, Candidate& out) {
    const std::size_t afterMarker = at + marker.size();
    std::size_t end = kAfterMarker.runEnd(text, afterMarker, std::min(text.size(), afterMarker + kMaxRun));
    // A full stop after an address ends a sentence; it is not part of the domain.
    while (end > afterMarker && text[end - 1] == '.') {
        --end;
    }
    // Domain test: the marker and what follows it hold a ".", not at their first position.
    const std::string_view markerAndDomain = text.substr(at, end - at);
    const std::size_t firstDot = markerAndDomain.find('.');
    if (firstDot == std::string_view::npos || firstDot == 0) {
        return Verdict::NoDomain;
    }

    const std::size_t begin = kBeforeMarker.runBegin(text, at, at > kMaxRun ? at - kMaxRun : 0);

    // Acceptance: neither end is the marker, and the candidate does not begin with ".".
    const std::string_view candidate = text.substr(begin, end - begin);
    if (candidate.starts_with(marker) || candidate.ends_with(marker) || candidate.front() == '.') {
        return Verdict::Rejected;
    }
    out = {begin, end};
    return Verdict::Accepted;
}

// The address walk around `marker` over `text`, reporting every candidate of the text itself or
// only the accepted ones of decoded pieces (read whole: every marker); false when the sink stopped
// it. A finder is shown every slice of the text as the walk reaches it.
template <AddressReading kReading>
bool walkForAddresses(std::string_view text, std::string_view marker, AddressSink& sink, bool decoded,
                      EncodedPieceFinder* finder) {
    // An empty or longer marker text never equals one character: nothing is found, but the walk's
    // check points still ask the sink.
    const bool searchable = utf8::isSingleCharacter(marker);
    std::vector<WalkCandidate> candidates;
    std::size_t searchFrom = 0;
    for (std::size_t slice = 0; slice < text.size(); slice += kCheckPointEvery) {
        if (!sink.goOn()) {
            return false;
        }
        if (finder != nullptr) {
            finder->scan(slice, std::min(text.size(), slice + kCheckPointEvery));
        }
        if (!searchable) {
            continue;
        }
        // The markers that start in this slice; one may reach into the next.
        const std::string_view searched = text.substr(0, slice + kCheckPointEvery + marker.size() - 1);
        searchFrom = std::max(searchFrom, slice);
        // The slice's candidates are gathered first and reported after: the sink's look-up of a
        // candidate a few places ahead is on its way while this one is reported.
        candidates.clear();
        for (std::size_t at = findMarker(searched, marker, searchFrom); at != std::string_view::npos;
             at = findMarker(searched, marker, searchFrom)) {
            searchFrom = at + 1;
            if constexpr (kReading == AddressReading::Whole) {
                sink.markerAt(text, at, decoded);
                continue;
            }
            Candidate found;
            const Verdict verdict = growCandidate(text, at, marker, found);
            if (verdict != Verdict::NoDomain) {
                candidates.push_back({verdict, found});
            }
        }
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i + kPrefetchAhead < candidates.size()) {
                const WalkCandidate& ahead = candidates[i + kPrefetchAhead];
                if (ahead.verdict == Verdict::Accepted) {
                    sink.comingSoon(textOf(text, ahead.bytes));
                }
            }
            const WalkCandidate& found = candidates[i];
            if (found.verdict == Verdict::Accepted) {
                sink.accepted(textOf(text, found.bytes), decoded);
            } else if (!decoded) {
                sink.rejected();
            }
        }
    }
    return true;
}

template <AddressReading kReading>
bool extractAround(std::string_view text, std::string_view marker, AddressSink& sink, DecodedWalk walk) {
    const WrittenOutAddresses writtenOut = marker == "@" ? WrittenOutAddresses::Decoded : WrittenOutAddresses::Kept;
    // The pieces worth decoding are looked for slice by slice along the plain walk, while each slice
    // is still in the cache. A piece ends after a line end, which only a marker that is one could
    // reach over.
    std::optional<EncodedPieceFinder> finder;
    if (walk == DecodedWalk::EncodedPieces && utf8::isSingleCharacter(marker) && marker != "\n") {
        finder.emplace(text, marker, writtenOut, widestVectorWidth());
    }
    if (!walkForAddresses<kReading>(text, marker, sink, false, finder ? &*finder : nullptr)) {
        return false;
    }
    // Addresses a visitor sees but the HTML encodes.
    if (finder) {
        // Most pieces are a line or two: they are decoded and walked many at once, end to end. Each
        // ends after a line end that no decoding step reaches over, so none reaches into the next.
        const auto walkDecoded = [&](std::string_view pieces) {
            const auto decoded = decodedPage(pieces, writtenOut);
            return !decoded || walkForAddresses<kReading>(*decoded, marker, sink, true, nullptr);
        };
        std::string batch;
        for (const PagePiece& piece : finder->finish()) {
            const std::string_view bytes = text.substr(piece.begin, piece.end - piece.begin);
            if (batch.size() + bytes.size() > kDecodedAtOnce) {
                if (!walkDecoded(batch)) {
                    return false;
                }
                batch.clear();
            }
            if (bytes.size() > kDecodedAtOnce) {
                if (!walkDecoded(bytes)) {
                    return false; // a long piece is decoded where it lies, not copied first
                }
            } else {
                batch.append(bytes);
            }
        }
        return walkDecoded(batch);
    }
    if (walk == DecodedWalk::WholeCopy || marker == "\n") {
        const auto decoded = decodedPage(text, writtenOut);
        return !decoded || walkForAddresses<kReading>(*decoded, marker, sink, true, nullptr);
    }
    return true;
}

} // namespace

bool extractAddresses(std::string_view text, std::string_view marker, AddressSink& sink, DecodedWalk walk,
                      AddressReading reading) {
    return reading == AddressReading::Whole ? extractAround<AddressReading::Whole>(text, marker, sink, walk)
                                            : extractAround<AddressReading::Walk>(text, marker, sink, walk);
}

} // namespace lumeno

#pragma once

#include <cstddef>
#include <string_view>

namespace lumeno {

// What the address extractor reports as it walks a text, and how it is stopped.
class AddressSink {
public:
    virtual ~AddressSink() = default;

    // Asked at every check point, once per 64 KiB slice of the text (and of its decoded pieces)
    // before the slice's candidates: false ends the walk there.
    virtual bool goOn() = 0;
    // A marker grown into an accepted address: in the text itself (`decoded` false), or in a piece
    // of it decoded as a visitor reads it. An address a page shows plainly is also reported from
    // its decoded piece, if it has one: the sink tells new from known.
    virtual void accepted(std::string_view mail, bool decoded) = 0;
    // A marker of the text itself grown into a candidate the acceptance tests refuse.
    virtual void rejected() = 0;
    // `mail` will be reported in a few candidates: a sink that looks it up may start now.
    virtual void comingSoon(std::string_view /*mail*/) {}
    // Read whole (AddressReading::Whole): every marker, standing at `at` of `text` (the text itself,
    // or `decoded` its decoded pieces end to end), which the sink reads the address around itself;
    // accepted() and rejected() are not called.
    virtual void markerAt(std::string_view /*text*/, std::size_t /*at*/, bool /*decoded*/) {}
};

// How an address is taken around its marker: grown by the walk's own rules (a run of ASCII letters,
// digits, ".", "-", "_", and "+" before the marker), or left to the sink to read whole, with the
// text around it (for a scan of valid addresses alone, engine/validity/address_reading.h).
enum class AddressReading { Walk, Whole };

// How the addresses a page encodes are looked for: by decoding only the pieces of the page where
// something encoded may change what the walk finds (encoded_pieces.h), or by decoding a whole copy
// of the page, the plain way the pieces are checked against.
enum class DecodedWalk { EncodedPieces, WholeCopy };

// Finds the e-mail addresses around `marker` (one character; any other text finds nothing) in
// `text`: wherever the marker stands, a run of address characters is grown forwards and then
// backwards from it and accepted by a few simple tests; then the same in the pieces of the text
// that hide addresses in encoded forms (character references, Cloudflare values, escaped mailto:
// targets, and with "@" the forms written out for people). False when the sink stopped the walk.
// Read whole, the markers are found and the pieces decoded alike, but each marker goes to the sink.
bool extractAddresses(std::string_view text, std::string_view marker, AddressSink& sink,
                      DecodedWalk walk = DecodedWalk::EncodedPieces, AddressReading reading = AddressReading::Walk);

} // namespace lumeno

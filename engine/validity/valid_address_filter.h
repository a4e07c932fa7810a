#pragma once

#include "address_judgement.h"
#include "dropped_addresses.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace lumeno {

// What becomes of an address found, under the judgement.
enum class Admission {
    Listed,        // valid and new: listed, in the form it was found in
    ListedAlready, // this very text was listed before
    Invalid,       // no address a person can write to (address_judgement.h)
    OtherSite,     // valid, but of another registrable domain than the site's
    SameAddress,   // valid, and listed already in another case of its domain ("Bob@Example.COM")
};

// The addresses listed when the user asks for valid ones alone: each judged, and one whose domain
// differs from a listed one's only in its case is that one. Given addresses in the order they were
// found, it admits the first form of each and counts what it leaves out, each distinct text once
// however often it is found. Optionally only the addresses of one site are kept, by their
// registrable domain ("sales@shop.example.co.uk" and "info@mail.example.co.uk" are both of
// "example.co.uk").
class ValidAddressFilter {
public:
    // `site`: the registrable domain (lower case, IDNA2008 form, as site_of.h gives it) every address
    // must belong to; nothing: any site. An empty one stands for a site with no registrable domain
    // (an IP address, "localhost"), to which no address belongs.
    explicit ValidAddressFilter(std::string marker, std::optional<std::string> site = std::nullopt);

    struct Admitted {
        Admission admission;
        std::string_view address; // the bytes of the text the address was read from
    };
    // The address around the marker that stands at `at` of `text`, read whole (address_reading.h);
    // nothing when the marker starts no candidate.
    std::optional<Admitted> admitAround(std::string_view text, std::size_t at);

    // An address as it was found, cut already.
    Admission admit(std::string_view found);

    const DroppedAddresses& dropped() const { return dropped_; }
    // The site to keep has no registrable domain: no address is admitted.
    bool keepsNoSite() const { return site_ && site_->empty(); }

private:
    Admission admitJudged(std::string_view found, const AddressJudgement& judged);

    // Looked up by a string_view, without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <typename Value> using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    std::string marker_;
    std::optional<std::string> site_;
    // What became of each text found, so that a text found again is judged and counted once.
    TextMap<Admission> seen_;
    // The spans whose start the markup left unclear.
    std::unordered_set<std::string, TextHash, std::equal_to<>> unclear_;
    // sameAddressKey() of every listed address.
    std::unordered_set<std::string> listedKeys_;
    DroppedAddresses dropped_;
};

} // namespace lumeno

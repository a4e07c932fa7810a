#pragma once

#include "address_judgement.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace lumeno {

// What becomes of an address the walk found, under the judgement: `Listed` is listed, in the form
// it was found in.
enum class Admission {
    Listed,      // valid and new
    Invalid,     // no address a person can write to (address_judgement.h)
    OtherSite,   // valid, but of another registrable domain than the site's
    SameAddress, // valid, and listed already in another case of its domain ("Bob@Example.COM")
};

// How many found addresses a filter left out, by why.
struct DroppedAddresses {
    std::size_t invalid = 0;
    std::size_t otherSite = 0;
    std::size_t sameAddress = 0;
};

// The addresses a front end lists when the user asks for valid ones alone: each judged
// (judgeAddress), and one whose domain differs from a listed one's only in its case is that one.
// Given addresses in the order they were found, it admits the first form of each and counts what
// it leaves out. Optionally only the addresses of one site are kept, by their registrable domain
// ("sales@shop.example.co.uk" and "info@mail.example.co.uk" are both of "example.co.uk").
class ValidAddressFilter {
public:
    explicit ValidAddressFilter(std::string marker);

    // Judges the next address found. `site`: the registrable domain (lower case) every address must
    // belong to; nothing: any site. An empty one stands for a site with no registrable domain (an IP
    // address, "localhost"), to which no address belongs.
    Admission admit(std::string_view found, const std::optional<std::string>& site = std::nullopt);

    const DroppedAddresses& dropped() const { return dropped_; }

private:
    std::string marker_;
    // The part before the marker as found, the marker, and the domain in lower case.
    std::unordered_set<std::string> listed_;
    DroppedAddresses dropped_;
};

} // namespace lumeno

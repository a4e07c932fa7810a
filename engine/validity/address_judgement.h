#pragma once

#include <string>
#include <string_view>

// Whether an address the walk found is one a person can write to. The walk takes any run of
// letters, digits, ".", "-" and "_" around the marker, so it also finds "rand@0.8.5" (a crate's
// version), "logo@2x.png" (an image of a srcset) and "nico@-example.com"; the judgement keeps what
// has a dot-atom before the marker and, after it, a domain that can exist: labels of letters, digits
// and hyphens ending in a suffix of the Public Suffix List, with a registrable domain before it.
namespace lumeno {

// Why an address is none, or None when it is one. In the order the judgement looks.
enum class AddressFault {
    None,
    NoMarker,          // the marker is not in it
    EmptyLocalPart,    // nothing before the marker
    LocalPartDot,      // a dot at the start or the end of the part before the marker, or two in a row
    EmptyLabel,        // "example..com", ".example.com", nothing after the marker
    LabelCharacter,    // a label holds what is no letter, digit or hyphen ("exa_mple")
    LabelHyphen,       // a label starts or ends with a hyphen ("-example")
    LongLabel,         // a label of more than 63 characters
    LongDomain,        // a domain of more than 253 characters
    NoPublicSuffix,    // the domain ends in no suffix the list holds ("example.c", "0.8.5", "2x.png")
    NoRegistrableName, // the domain is a public suffix itself ("co.uk")
};

inline constexpr std::size_t kMaxLabelLength = 63;
inline constexpr std::size_t kMaxDomainLength = 253;

struct AddressJudgement {
    AddressFault fault = AddressFault::None;
    // The parts before and after the marker.
    std::string_view localPart;
    std::string_view domain;
    // Of a valid address: its domain's registrable domain, in lower case ("example.co.uk").
    std::string registrableDomain;

    bool valid() const { return fault == AddressFault::None; }
};

// Judges `found`, an address as the walk found it around `marker` ("@", the full-width "＠", or
// whatever the user chose): the same rules whatever the marker, which stands where "@" would. It is
// split at the marker's first occurrence (a marker that is itself a letter, digit, "." or "-" may
// stand inside the address's own text too; the split then takes the first). The domain is judged in
// lower case, and a punycode label ("xn--p1ai") as the list holds it.
AddressJudgement judgeAddress(std::string_view found, std::string_view marker);

} // namespace lumeno

#pragma once

#include <string>
#include <string_view>

// Whether an address found on a page is one a person can write to. The walk takes any run of
// letters, digits, ".", "-" and "_" around the marker, so it also finds "rand@0.8.5" (a crate's
// version), "logo@2x.png" (an image of a srcset) and "nico@-example.com"; the judgement keeps what
// has a dot-atom before the marker (RFC 5322's atext, and with RFC 6531 any UTF-8 letter, mark or
// digit beyond ASCII: "o'brien", "josé") and, after it, a domain that can exist: labels of letters,
// digits and hyphens, in their IDNA2008 form for a domain beyond ASCII ("bücher.de"), ending in a
// suffix of the Public Suffix List, with a registrable domain before it.
namespace lumeno {

// Why an address is none, or None when it is one. In the order the judgement looks.
enum class AddressFault {
    None,
    NoMarker,           // the marker is not in it
    UnclearStart,       // read whole, the part before the marker may start inside markup (address_reading.h)
    EmptyLocalPart,     // nothing before the marker
    LongLocalPart,      // more than 64 bytes before the marker
    LocalPartDot,       // a dot at the start or the end of the part before the marker, or two in a row
    LocalPartCharacter, // the part before the marker holds what no address holds ("a b", "a<b", "a(b")
    DomainIdna,         // a domain beyond ASCII that libidn2 refuses to write in IDNA2008
    EmptyLabel,         // "example..com", ".example.com", nothing after the marker
    LabelCharacter,     // a label holds what is no letter, digit or hyphen ("exa_mple")
    LabelHyphen,        // a label starts or ends with a hyphen ("-example")
    LongLabel,          // a label of more than 63 characters
    LongDomain,         // a domain of more than 253 characters
    NoPublicSuffix,     // the domain ends in no suffix the list holds ("example.c", "0.8.5", "2x.png")
    NoRegistrableName,  // the domain is a public suffix itself ("co.uk")
};

inline constexpr std::size_t kMaxLocalPartLength = 64; // bytes, RFC 5321
inline constexpr std::size_t kMaxLabelLength = 63;
inline constexpr std::size_t kMaxDomainLength = 253;

struct AddressJudgement {
    AddressFault fault = AddressFault::None;
    // The parts before and after the marker.
    std::string_view localPart;
    std::string_view domain;
    // The domain in lower case ASCII, a label beyond ASCII in its IDNA2008 form ("xn--bcher-kva.de");
    // empty when the judgement did not get that far.
    std::string asciiDomain;
    // Of a valid address: its domain's registrable domain, in the same form ("example.co.uk").
    std::string registrableDomain;

    bool valid() const { return fault == AddressFault::None; }
};

// Judges `found`, an address as the walk found it around `marker` ("@", the full-width "＠", or
// whatever the user chose): the same rules whatever the marker, which stands where "@" would. It is
// split at the marker's first occurrence (a marker that is itself a letter, digit, "." or "-" may
// stand inside the address's own text too; the split then takes the first). The domain is judged in
// lower case, and a punycode label ("xn--p1ai") as the list holds it.
AddressJudgement judgeAddress(std::string_view found, std::string_view marker);

// Of a valid address: what it shares with every other spelling of one mailbox, its local part as
// written (a local part's case may matter to its server), the marker and its ASCII domain (a
// domain's case never does): "Bob@Example.COM" and "Bob@example.com" are one.
std::string sameAddressKey(const AddressJudgement& judged, std::string_view marker);

} // namespace lumeno

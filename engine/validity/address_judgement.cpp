/*
 * Splits a found address at its marker and tests the two halves, stopping at the first fault. The
 * local part goes first; the domain is then turned into its ASCII form, checked label by label and
 * looked up in the suffix list. The order matters, as the suffix lookup only gets a name whose
 * labels and length have passed. Fields the judgement did not reach stay empty, and a fault still
 * None at the end means the address is valid.
 */
#include "address_judgement.h"

#include "address_characters.h"
#include "ascii.h"
#include "idna_domain.h"
#include "public_suffixes.h"
#include "utf8.h"

namespace lumeno {
namespace {

// A dot-atom of RFC 5322: "." may only stand between two of the others.
bool isDotAtom(std::string_view text) {
    // Empty text passes this test, so localPartFault turns it away beforehand.
    return !text.starts_with('.') && !text.ends_with('.') && text.find("..") == std::string_view::npos;
}

// Every character is atext, ".", or (RFC 6531) a letter, mark or digit beyond ASCII.
bool holdsAddressCharactersOnly(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            if (!address_characters::isAtext(text[at]) && text[at] != '.') {
                return false;
            }
            ++at;
            continue;
        }
        const utf8::Character character = utf8::decodeAt(text, at);
        if (!character.wellFormed || !address_characters::isWordCharacter(character.codePoint)) {
            return false;
        }
        at += character.length;
    }
    return true;
}

AddressFault localPartFault(std::string_view localPart) {
    if (localPart.empty()) {
        return AddressFault::EmptyLocalPart;
    }
    // Bytes count here, not characters: 33 times "é" is 66 bytes and too long.
    if (localPart.size() > kMaxLocalPartLength) {
        return AddressFault::LongLocalPart;
    }
    if (!isDotAtom(localPart)) {
        return AddressFault::LocalPartDot;
    }
    return holdsAddressCharactersOnly(localPart) ? AddressFault::None : AddressFault::LocalPartCharacter;
}

AddressFault labelFault(std::string_view label) {
    if (label.empty()) {
        return AddressFault::EmptyLabel;
    }
    for (const char c : label) {
        if (!ascii::isAlphanumeric(c) && c != '-') {
            return AddressFault::LabelCharacter;
        }
    }
    if (label.starts_with('-') || label.ends_with('-')) {
        return AddressFault::LabelHyphen;
    }
    if (label.size() > kMaxLabelLength) {
        return AddressFault::LongLabel;
    }
    return AddressFault::None;
}

AddressFault domainFault(std::string_view domain) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = domain.find('.', start);
        // For the last label `dot` is npos and the count is huge, which substr cuts to the end of
        // the text. "example.com" gives "example", then "com" from 8; "example." gives an empty
        // second label and so EmptyLabel.
        const AddressFault fault = labelFault(domain.substr(start, dot - start));
        if (fault != AddressFault::None) {
            return fault;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return domain.size() > kMaxDomainLength ? AddressFault::LongDomain : AddressFault::None;
}

} // namespace

AddressJudgement judgeAddress(std::string_view found, std::string_view marker) {
    AddressJudgement judged;
    // find() would match an empty marker at 0, so that case is sent to NoMarker explicitly.
    const std::size_t at = marker.empty() ? std::string_view::npos : found.find(marker);
    if (at == std::string_view::npos) {
        judged.fault = AddressFault::NoMarker;
        return judged;
    }
    // Both parts are views into `found`, so they are usable only while the caller's text lives.
    judged.localPart = found.substr(0, at);
    judged.domain = found.substr(at + marker.size());

    judged.fault = localPartFault(judged.localPart);
    if (judged.fault != AddressFault::None) {
        return judged;
    }
    // A domain beyond ASCII is judged in the form DNS and the list hold it. A refused one has no
    // such form; an empty label ("bücher..de") is told as what it is.
    std::optional<std::string> ascii = idnaDomain(judged.domain);
    if (!ascii) {
        judged.fault = domainFault(judged.domain) == AddressFault::EmptyLabel ? AddressFault::EmptyLabel
                                                                              : AddressFault::DomainIdna;
        return judged;
    }
    judged.asciiDomain = std::move(*ascii);
    // Lengths are measured on the ASCII form, where a label beyond ASCII counts with its "xn--"
    // prefix. idnaDomain only lowers an ASCII domain, so "exa_mple.com" is first refused here.
    judged.fault = domainFault(judged.asciiDomain);
    if (judged.fault != AddressFault::None) {
        return judged;
    }
    std::optional<std::string> registrable = public_suffixes::registrableDomain(judged.asciiDomain);
    if (!registrable) {
        // Either the domain is a listed suffix itself, or it ends in none.
        judged.fault = public_suffixes::isPublicSuffix(judged.asciiDomain) ? AddressFault::NoRegistrableName
                                                                           : AddressFault::NoPublicSuffix;
        return judged;
    }
    judged.registrableDomain = std::move(*registrable);
    return judged;
}

// The whole ASCII domain goes in, not the registrable one, so the same local part at "example.com"
// and "mail.example.com" gives two keys, while "bücher.de" and "xn--bcher-kva.de" give one.
std::string sameAddressKey(const AddressJudgement& judged, std::string_view marker) {
    std::string key(judged.localPart);
    key += marker;
    key += judged.asciiDomain;
    return key;
}

} // namespace lumeno

#include "address_judgement.h"

#include "ascii.h"
#include "public_suffixes.h"

namespace lumeno {
namespace {

// A dot-atom of RFC 5322 as far as the walk's characters go: all of them are atext but ".", which
// may only stand between two of the others.
bool isDotAtom(std::string_view text) {
    return !text.starts_with('.') && !text.ends_with('.') && text.find("..") == std::string_view::npos;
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
    const std::size_t at = marker.empty() ? std::string_view::npos : found.find(marker);
    if (at == std::string_view::npos) {
        judged.fault = AddressFault::NoMarker;
        return judged;
    }
    judged.localPart = found.substr(0, at);
    judged.domain = found.substr(at + marker.size());

    if (judged.localPart.empty()) {
        judged.fault = AddressFault::EmptyLocalPart;
    } else if (!isDotAtom(judged.localPart)) {
        judged.fault = AddressFault::LocalPartDot;
    } else {
        judged.fault = domainFault(judged.domain);
    }
    if (judged.fault != AddressFault::None) {
        return judged;
    }
    const std::string domain = ascii::lowered(judged.domain);
    std::optional<std::string> registrable = public_suffixes::registrableDomain(domain);
    if (!registrable) {
        // Either the domain is a listed suffix itself, or it ends in none.
        judged.fault =
            public_suffixes::isPublicSuffix(domain) ? AddressFault::NoRegistrableName : AddressFault::NoPublicSuffix;
        return judged;
    }
    judged.registrableDomain = std::move(*registrable);
    return judged;
}

} // namespace lumeno

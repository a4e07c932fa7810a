#include "address_reading.h"

#include "address_characters.h"
#include "ascii.h"
#include "utf8.h"

#include <algorithm>

namespace lumeno {
namespace {

using address_characters::characterBefore;
using address_characters::isAtext;
using address_characters::isOfUnspacedScript;
using address_characters::isWordCharacter;

// How far a domain is read: the longest a domain may be, each of its characters up to four bytes.
constexpr std::size_t kMaxDomainBytes = 4 * kMaxDomainLength;

bool isDomainByte(char c) {
    return ascii::isAlphanumeric(c) || c == '-' || c == '.' || c == '_';
}

// The end of the domain's characters from `from`: no further than a domain, nor a label, may be long.
std::size_t domainEnd(std::string_view text, std::size_t from) {
    std::size_t end = from;
    std::size_t labelCharacters = 0;
    const std::size_t limit = std::min(text.size(), from + kMaxDomainBytes);
    while (end < limit && labelCharacters <= kMaxLabelLength) {
        if (isDomainByte(text[end])) {
            labelCharacters = text[end] == '.' ? 0 : labelCharacters + 1;
            ++end;
            continue;
        }
        const utf8::Character character = utf8::decodeAt(text, end);
        if (!character.wellFormed || !isWordCharacter(character.codePoint)) {
            break;
        }
        ++labelCharacters;
        end += character.length;
    }
    return end;
}

bool isDomainFault(AddressFault fault) {
    switch (fault) {
    case AddressFault::DomainIdna:
    case AddressFault::EmptyLabel:
    case AddressFault::LabelCharacter:
    case AddressFault::LabelHyphen:
    case AddressFault::LongLabel:
    case AddressFault::LongDomain:
    case AddressFault::NoPublicSuffix:
    case AddressFault::NoRegistrableName:
        return true;
    default:
        return false;
    }
}

// The start of the local part's characters before `to`; `runsOn` when they reach further back
// than a local part may be long (its start lies before what was read).
std::size_t localPartBegin(std::string_view text, std::size_t to, bool& runsOn) {
    std::size_t begin = to;
    bool asciiAfter = false; // an ASCII character stands after `begin`
    runsOn = false;
    while (begin > 0) {
        if (to - begin > kMaxLocalPartLength) {
            runsOn = true;
            break;
        }
        const char c = text[begin - 1];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (!isAtext(c) && c != '.') {
                break;
            }
            --begin;
            asciiAfter = true;
            continue;
        }
        std::size_t lead = 0;
        char32_t codePoint = 0;
        if (!characterBefore(text, begin, lead, codePoint) || !isWordCharacter(codePoint) ||
            (asciiAfter && isOfUnspacedScript(codePoint))) {
            break;
        }
        begin = lead;
    }
    return begin;
}

// A quote that may open a value of the markup or the code the address stands in.
bool isQuote(char c) {
    return c == '\'' || c == '`';
}

// A character reference ("&#39;", "&apos;") ends right before `end`: what it stands for may be part
// of the address, which the walk over the decoded page reads whole.
bool referenceEndsAt(std::string_view text, std::size_t end) {
    constexpr std::size_t kLongestName = 32;
    if (end < 3 || text[end - 1] != ';') {
        return false;
    }
    std::size_t at = end - 1;
    while (at > 0 && end - at <= kLongestName && (ascii::isAlphanumeric(text[at - 1]) || text[at - 1] == '#')) {
        --at;
    }
    return at > 0 && at + 1 < end && text[at - 1] == '&';
}

bool startIsUnclear(std::string_view text, std::size_t begin, std::size_t at) {
    const std::string_view localPart = text.substr(begin, at - begin);
    if (referenceEndsAt(text, begin) || (!localPart.empty() && isQuote(localPart.front()))) {
        return true;
    }
    for (std::size_t at = 1; at < localPart.size(); ++at) {
        if (isQuote(localPart[at]) && localPart[at - 1] == '=') {
            return true;
        }
    }
    return false;
}

// The byte where the last character of `text[from, end)` starts, when it is beyond ASCII.
std::optional<std::size_t> lastCharacterBeyondAscii(std::string_view text, std::size_t from, std::size_t end) {
    std::size_t lead = 0;
    char32_t codePoint = 0;
    if (end > from && characterBefore(text, end, lead, codePoint) && lead >= from) {
        return lead;
    }
    return std::nullopt;
}

} // namespace

std::optional<ReadAddress> readAddressAround(std::string_view text, std::size_t at, std::string_view marker) {
    const std::size_t afterMarker = at + marker.size();
    std::size_t end = domainEnd(text, afterMarker);
    // A full stop after an address ends a sentence; it is not part of the domain.
    while (end > afterMarker && text[end - 1] == '.') {
        --end;
    }
    if (text.substr(afterMarker, end - afterMarker).find('.') == std::string_view::npos) {
        return std::nullopt;
    }
    bool runsOn = false;
    ReadAddress read;
    read.begin = localPartBegin(text, at, runsOn);
    read.end = end;
    if (runsOn || startIsUnclear(text, read.begin, at)) {
        read.judged.fault = AddressFault::UnclearStart;
        read.judged.localPart = text.substr(read.begin, at - read.begin);
        read.judged.domain = text.substr(afterMarker, end - afterMarker);
        return read;
    }
    read.judged = judgeAddress(text.substr(read.begin, end - read.begin), marker);
    // Letters beyond ASCII that run on after the domain, as words do in scripts without spaces,
    // are left behind one at a time while they make it no domain the list holds.
    std::size_t shorter = end;
    while (isDomainFault(read.judged.fault)) {
        const std::optional<std::size_t> last = lastCharacterBeyondAscii(text, afterMarker, shorter);
        if (!last) {
            break;
        }
        shorter = *last;
        while (shorter > afterMarker && text[shorter - 1] == '.') {
            --shorter;
        }
        AddressJudgement judged = judgeAddress(text.substr(read.begin, shorter - read.begin), marker);
        if (judged.valid()) {
            read.end = shorter;
            read.judged = std::move(judged);
        }
    }
    return read;
}

} // namespace lumeno

#include "address_reading.h"

#include "address_characters.h"
#include "address_chars.h"
#include "html_entities.h"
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

// The end of the domain's characters from `from`: no further than a domain, nor a label, may be long.
std::size_t domainEnd(std::string_view text, std::size_t from) {
    std::size_t end = from;
    std::size_t labelCharacters = 0;
    const std::size_t limit = std::min(text.size(), from + kMaxDomainBytes);
    while (end < limit && labelCharacters <= kMaxLabelLength) {
        if (kAfterMarker.contains(text[end])) {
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

// Whether `characters` end in one an address holds.
bool endsInAddressCharacter(std::string_view characters) {
    if (characters.empty()) {
        return false;
    }
    if (static_cast<unsigned char>(characters.back()) < 0x80) {
        return isAtext(characters.back()) || characters.back() == '.';
    }
    std::size_t lead = 0;
    char32_t codePoint = 0;
    return characterBefore(characters, characters.size(), lead, codePoint) && isWordCharacter(codePoint);
}

// A character reference that stands for a character an address holds ends right before `end`
// ("o&#39;brien", "jos&eacute;"): the address goes on before it, as the walk over the decoded page
// reads it. One for a character no address holds ("&lt;", "&nbsp;") ends the address as that would.
bool addressCharacterReferenceEndsAt(std::string_view text, std::size_t end) {
    // "&", the longest name HTML has and its ";" (33 bytes), with room for a number's leading zeros.
    constexpr std::size_t kLongestReference = 42;
    if (end < 3 || text[end - 1] != ';') {
        return false;
    }
    // Looked for among those bytes alone: a list of addresses joined by ";" holds no "&" at all.
    const std::size_t from = end > kLongestReference ? end - kLongestReference : 0;
    const std::size_t ampInWindow = text.substr(from, end - 1 - from).rfind('&');
    if (ampInWindow == std::string_view::npos) {
        return false;
    }
    const std::size_t amp = from + ampInWindow;
    const std::optional<DecodedReference> reference = referenceAt(text, amp, ReferenceSite::Text);
    return reference && amp + reference->length == end && endsInAddressCharacter(reference->characters);
}

bool startIsUnclear(std::string_view text, std::size_t begin, std::size_t at) {
    const std::string_view localPart = text.substr(begin, at - begin);
    if (addressCharacterReferenceEndsAt(text, begin) || (!localPart.empty() && isQuote(localPart.front()))) {
        return true;
    }
    // The path of a web address: a message's identifier in a link to a mailing list's archive
    // ("https://lore.kernel.org/all/20241010-1-x@example.com/") is no mailbox of the page's.
    if (localPart.starts_with('/') || localPart.find("//") != std::string_view::npos) {
        return true;
    }
    // An attribute's value, quoted or a path: `data='x@…'`, `href=/r/x@…`.
    for (std::size_t at = 1; at < localPart.size(); ++at) {
        if ((isQuote(localPart[at]) || localPart[at] == '/') && localPart[at - 1] == '=') {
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

std::optional<AddressSpan> spanAround(std::string_view text, std::size_t at, std::string_view marker) {
    AddressSpan span;
    span.marker = at;
    const std::size_t afterMarker = at + marker.size();
    span.end = domainEnd(text, afterMarker);
    // A full stop after an address ends a sentence; it is not part of the domain.
    while (span.end > afterMarker && text[span.end - 1] == '.') {
        --span.end;
    }
    if (text.substr(afterMarker, span.end - afterMarker).find('.') == std::string_view::npos) {
        return std::nullopt;
    }
    bool runsOn = false;
    span.begin = localPartBegin(text, at, runsOn);
    span.unclearStart = runsOn || startIsUnclear(text, span.begin, at);
    return span;
}

ReadAddress judgedSpan(std::string_view text, const AddressSpan& span, std::string_view marker) {
    ReadAddress read;
    read.begin = span.begin;
    read.end = span.end;
    const std::size_t afterMarker = span.marker + marker.size();
    if (span.unclearStart) {
        read.judged.fault = AddressFault::UnclearStart;
        read.judged.localPart = text.substr(span.begin, span.marker - span.begin);
        read.judged.domain = text.substr(afterMarker, span.end - afterMarker);
        return read;
    }
    read.judged = judgeAddress(text.substr(span.begin, span.end - span.begin), marker);
    // Letters beyond ASCII that run on after the domain, as words do in scripts without spaces,
    // are left behind one at a time while they make it no domain the list holds.
    std::size_t shorter = span.end;
    while (isDomainFault(read.judged.fault)) {
        const std::optional<std::size_t> last = lastCharacterBeyondAscii(text, afterMarker, shorter);
        if (!last) {
            break;
        }
        shorter = *last;
        while (shorter > afterMarker && text[shorter - 1] == '.') {
            --shorter;
        }
        AddressJudgement judged = judgeAddress(text.substr(span.begin, shorter - span.begin), marker);
        if (judged.valid()) {
            read.end = shorter;
            read.judged = std::move(judged);
        }
    }
    return read;
}

std::optional<ReadAddress> readAddressAround(std::string_view text, std::size_t at, std::string_view marker) {
    const std::optional<AddressSpan> span = spanAround(text, at, marker);
    if (!span) {
        return std::nullopt;
    }
    return judgedSpan(text, *span, marker);
}

} // namespace lumeno

#include "html_entities.h"

#include "ascii.h"
#include "html_named_references.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace lumeno {
namespace {

constexpr std::size_t kLongestLegacyName = 6;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// What HTML shows for a numeric reference to U+0080..U+009F: the Windows-1252 character of that
// byte, as pages written in that charset meant it; 0 where Windows-1252 has none and the code point stays.
constexpr std::array<char32_t, 32> kC1Characters{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t characterForNumber(char32_t number) {
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) {
        return kReplacementCharacter;
    }
    if (number >= 0x80 && number <= 0x9F && kC1Characters.at(number - 0x80) != 0) {
        return kC1Characters.at(number - 0x80);
    }
    return number;
}

std::optional<std::string_view> namedCharacters(std::string_view name) {
    const NamedReference* const found = findNamedReference(name);
    if (found == nullptr) {
        return std::nullopt;
    }
    return found->characters;
}

// A numeric reference at the start of `rest` (just after "&#"): appends its character and returns
// the bytes it takes, or returns 0 when no digit follows.
std::size_t appendNumeric(std::string& out, std::string_view rest) {
    const bool hex = !rest.empty() && (rest.front() == 'x' || rest.front() == 'X');
    std::size_t at = hex ? 1 : 0;
    const std::size_t firstDigit = at;
    char32_t number = 0;
    for (; at < rest.size() && (hex ? ascii::isHexDigit(rest[at]) : ascii::isDigit(rest[at])); ++at) {
        const auto digit = static_cast<char32_t>(ascii::hexDigitValue(rest[at]));
        // Past U+10FFFF the value no longer matters; holding it there keeps it from wrapping round.
        number = std::min<char32_t>(number * (hex ? 16 : 10) + digit, 0x110000);
    }
    if (at == firstDigit) {
        return 0;
    }
    if (at < rest.size() && rest[at] == ';') {
        ++at;
    }
    utf8::appendCodePoint(out, characterForNumber(number));
    return at;
}

// A named reference at the start of `rest` (just after "&"): appends its characters and returns the
// bytes it takes, or returns 0 when none stands there. The longest name wins, as in HTML.
std::size_t appendNamed(std::string& out, std::string_view rest, ReferenceSite site) {
    std::size_t run = 0;
    while (run < rest.size() && run + 1 < kLongestReferenceName && ascii::isAlphanumeric(rest[run])) {
        ++run;
    }
    // Names are letters and digits; only the legacy ones do without the ";" after them.
    if (run < rest.size() && rest[run] == ';') {
        if (const auto characters = namedCharacters(rest.substr(0, run + 1))) {
            out += *characters;
            return run + 1;
        }
    }
    for (std::size_t length = std::min(run, kLongestLegacyName); length >= 2; --length) {
        const auto characters = namedCharacters(rest.substr(0, length));
        if (!characters) {
            continue;
        }
        const bool continued = length < rest.size() && (ascii::isAlphanumeric(rest[length]) || rest[length] == '=');
        if (site == ReferenceSite::AttributeValue && continued) {
            return 0;
        }
        out += *characters;
        return length;
    }
    return 0;
}

// The reference after an "&" (`rest` starts just after it): appends its characters and returns the
// bytes it takes after the "&", or 0 when none stands there.
std::size_t appendReference(std::string& out, std::string_view rest, ReferenceSite site) {
    if (rest.starts_with('#')) {
        const std::size_t numeric = appendNumeric(out, rest.substr(1));
        return numeric == 0 ? 0 : numeric + 1;
    }
    return appendNamed(out, rest, site);
}

// A name of at most eight bytes, ";" included, as a number: the names a page writes most are
// that short, and a search among numbers compares no bytes one by one.
constexpr std::size_t kShortName = sizeof(std::uint64_t);

std::uint64_t shortNameKey(std::string_view name) {
    std::uint64_t key = 0;
    std::memcpy(&key, name.data(), std::min(name.size(), kShortName));
    return key;
}

struct ShortName {
    std::uint64_t key = 0;
    std::uint16_t index = 0; // in the table
};

// The short names written with their ";", by key.
const std::vector<ShortName>& shortNames() {
    static const std::vector<ShortName> names = [] {
        std::vector<ShortName> all;
        const auto references = htmlNamedReferences();
        for (std::size_t i = 0; i < references.size(); ++i) {
            const std::string_view name = references[i].name;
            if (name.size() <= kShortName && name.ends_with(';')) {
                all.push_back({shortNameKey(name), static_cast<std::uint16_t>(i)});
            }
        }
        std::ranges::sort(all, {}, &ShortName::key);
        return all;
    }();
    return names;
}

} // namespace

const NamedReference* findNamedReference(std::string_view name) {
    const auto references = htmlNamedReferences();
    if (name.size() <= kShortName && name.ends_with(';')) {
        const auto& names = shortNames();
        const std::uint64_t key = shortNameKey(name);
        const auto found = std::ranges::lower_bound(names, key, {}, &ShortName::key);
        return found != names.end() && found->key == key ? &references[found->index] : nullptr;
    }
    const auto found = std::ranges::lower_bound(references, name, {}, &NamedReference::name);
    return found != references.end() && found->name == name ? &*found : nullptr;
}

std::optional<DecodedReference> referenceAt(std::string_view text, std::size_t at, ReferenceSite site) {
    DecodedReference reference;
    const std::size_t taken = appendReference(reference.characters, text.substr(at + 1), site);
    if (taken == 0) {
        return std::nullopt;
    }
    reference.length = taken + 1;
    return reference;
}

std::string decodeCharacterReferences(std::string_view text, ReferenceSite site) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        out.append(text.substr(i, amp - i));
        if (amp == std::string_view::npos) {
            break;
        }
        const std::size_t taken = appendReference(out, text.substr(amp + 1), site); // bytes after "&"
        if (taken == 0) {
            out += '&';
            i = amp + 1;
        } else {
            i = amp + 1 + taken;
        }
    }
    return out;
}

} // namespace lumeno

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// Where a text stands in a page, which decides one rule of HTML's: a legacy named reference
// (one of the few old ones written without ";", such as "&copy") followed by a letter, a digit or
// "=" is left alone inside an attribute value, so that a link such as "?a=1&copy=2" keeps its query.
enum class ReferenceSite {
    Text,
    AttributeValue,
};

// Decodes the character references of `text` as HTML does: every named reference of HTML, with the
// legacy forms without ";"; decimal and hexadecimal ones with or without ";" and with any number of
// leading zeros, a number that names no character giving U+FFFD and one of the C1 controls the
// Windows-1252 character browsers show for it. Anything that is no reference stays as it stands.
std::string decodeCharacterReferences(std::string_view text, ReferenceSite site);

// The one reference that starts with the "&" at text[at], decoded as decodeCharacterReferences
// decodes it: its characters and the bytes it takes; nullopt when no reference stands there.
struct DecodedReference {
    std::string characters;
    std::size_t length = 0;
};
std::optional<DecodedReference> referenceAt(std::string_view text, std::size_t at, ReferenceSite site);

} // namespace lumeno

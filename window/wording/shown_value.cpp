/*
 * Builds shown texts by appending a value directly to a fixed prefix.
 */
#include "shown_value.h"

#include <array>
#include <charconv>

namespace lumeno {

void appendShownNumber(std::string& out, std::int64_t value) {
    // The longest 64-bit value, the minimum, takes 20 characters with its sign, so the conversion
    // always fits and its error code needs no check.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    if (value >= 0) {
        out += ' ';
    }
    out.append(digits.data(), result.ptr);
}

std::string withText(std::string_view prefix, std::string_view value) {
    std::string text;
    text.reserve(prefix.size() + value.size());
    text.append(prefix).append(value);
    return text;
}

std::string withShownNumber(std::string_view prefix, std::int64_t value) {
    std::string text(prefix);
    appendShownNumber(text, value);
    return text;
}

} // namespace lumeno

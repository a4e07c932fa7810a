/*
 * Builds display texts in which a number that is not negative gets a space where the minus sign
 * would stand: 28 gives " 28", -5 gives "-5".
 */
#include "shown_value.h"

#include <charconv>

namespace lumeno {

void appendShownNumber(std::string& out, std::int64_t value) {
    // The longest int64_t takes 20 characters, sign included, so to_chars always has room.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    if (value >= 0) {
        out += ' ';
    }
    out.append(digits, result.ptr);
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

// Carries from the right: "199" becomes "200", while "99" turns to "00" and then gains a leading
// 1. Empty text becomes "1".
void incrementDecimalText(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

void appendShownDecimalText(std::string& out, std::string_view digits) {
    out += ' ';
    out += digits.empty() ? std::string_view("0") : digits;
}

} // namespace lumeno

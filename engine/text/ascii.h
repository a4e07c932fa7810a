#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// ASCII-only character helpers. Web syntax (schemes, attribute names, header names, charset labels)
// is case-insensitive in ASCII alone, and these never touch a byte of a multi-byte character.
namespace lumeno::ascii {

constexpr char toLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isAlphanumeric(char c) {
    return isAlpha(c) || isDigit(c);
}

constexpr bool isHexDigit(char c) {
    return isDigit(c) || (toLower(c) >= 'a' && toLower(c) <= 'f');
}

// The value of a hex digit, in either case; the caller has checked that `c` is one.
constexpr int hexDigitValue(char c) {
    return isDigit(c) ? c - '0' : toLower(c) - 'a' + 10;
}

// Space, tab, CR, LF and FF: HTML's white space.
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

inline void lowerInPlace(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), toLower);
}

inline std::string lowered(std::string_view text) {
    std::string result(text);
    lowerInPlace(result);
    return result;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return toLower(x) == toLower(y); });
}

// True when `text` begins with `prefix`, in any ASCII case.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// True when `text` ends with `suffix`, in any ASCII case.
inline bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

inline std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace lumeno::ascii

/*
 * Copies a text from left to right and swaps character references for the UTF-8 bytes they stand
 * for. The text between an "&" and the next ";" goes to a lookup that reads numbers and otherwise
 * searches a small, case-sensitive table. The lookup appends to the output only when it succeeds,
 * so after a refusal the caller can write the "&" itself and go on.
 */
#include "html_entities.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace lumeno {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed{{
    {"amp", "&"},
    {"quot", "\""},
    {"lt", "<"},
    {"gt", ">"},
    {"apos", "'"},
    {"nbsp", "\u00A0"},
}};

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    // Zero, surrogates and numbers past U+10FFFF become U+FFFD, so the bytes appended are always
    // well-formed UTF-8.
    const bool valid = codePoint != 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    if (!valid) {
        codePoint = 0xFFFD;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // For U+00A0, 0xA0 >> 6 is 2 and the low six bits are 0x20, which gives 0xC2 0xA0.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Appends the character `name` (the text between "&" and ";") stands for; false when it is none.
bool appendReference(std::string& out, std::string_view name) {
    if (name.size() > 1 && name.front() == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t codePoint = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
        // The digits must fill the rest of the name: "#x" and "#38a" are refused.
        if (digits.empty() || end != digits.data() + digits.size()) {
            return false;
        }
        appendUtf8(out, error == std::errc() ? codePoint : 0xFFFD);
        return true;
    }
    for (const auto& [entity, character] : kNamed) {
        if (name == entity) {
            out += character;
            return true;
        }
    }
    return false;
}

} // namespace

std::string decodeCharacterReferences(std::string_view value) {
    constexpr std::size_t kLongestName = 10; // "#x10FFFF" and a little room
    std::string out;
    out.reserve(value.size());
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t amp = value.find('&', i);
        out.append(value.substr(i, amp - i));
        if (amp == std::string_view::npos) {
            break;
        }
        const std::size_t semicolon = value.find(';', amp + 1);
        if (semicolon != std::string_view::npos && semicolon - amp - 1 <= kLongestName &&
            appendReference(out, value.substr(amp + 1, semicolon - amp - 1))) {
            // Decoded text is not read again: "&amp;lt;" gives "&lt;", not "<".
            i = semicolon + 1;
        } else {
            // Only the "&" is passed over, so a reference within the refused stretch is still
            // found: "&x&amp;" gives "&x&".
            out += '&';
            i = amp + 1;
        }
    }
    return out;
}

} // namespace lumeno

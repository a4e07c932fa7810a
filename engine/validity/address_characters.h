#pragma once

#include <string_view>

// The characters an address read whole is made of: RFC 5322's atext before the marker, and with
// RFC 6531 (and IDNA for a domain) the letters, marks and digits of every script beyond ASCII.
namespace lumeno::address_characters {

// atext of RFC 5322: a letter, a digit or one of !#$%&'*+-/=?^_`{|}~.
bool isAtext(char c);

// A code point beyond ASCII that is a letter, a mark or a digit (libunistring's Unicode categories
// L, M and N): "é", "ü", "例"; not punctuation or space such as "，", "：", "。" or a no-break space.
bool isWordCharacter(char32_t codePoint);

// A letter of a script written without spaces between its words (Han, Hiragana, Katakana): where
// one stands right before an ASCII local part, the page's words end there ("联系info@…").
bool isOfUnspacedScript(char32_t codePoint);

// The well-formed UTF-8 character beyond ASCII that ends right before `before` in `text`; its first
// byte in `lead`. False when the bytes before `before` are ASCII or no such character.
bool characterBefore(std::string_view text, std::size_t before, std::size_t& lead, char32_t& codePoint);

} // namespace lumeno::address_characters

/*
 * Classifies single characters for the code that reads and judges addresses. ASCII and the rest
 * are kept apart: one test takes a byte, two take a decoded code point, and characterBefore
 * supplies such a code point when text is walked backwards. The only state is the script handles,
 * looked up on first use.
 */
#include "address_characters.h"

#include "ascii.h"
#include "utf8.h"

#include <unictype.h>

namespace lumeno::address_characters {

bool isAtext(char c) {
    if (ascii::isAlphanumeric(c)) {
        return true;
    }
    constexpr std::string_view kSpecials = "!#$%&'*+-/=?^_`{|}~";
    return c != '\0' && kSpecials.find(c) != std::string_view::npos;
}

bool isWordCharacter(char32_t codePoint) {
    return codePoint >= 0x80 &&
           (uc_is_general_category(codePoint, UC_LETTER) || uc_is_general_category(codePoint, UC_MARK) ||
            uc_is_general_category(codePoint, UC_NUMBER));
}

bool isOfUnspacedScript(char32_t codePoint) {
    static const uc_script_t* const han = uc_script_byname("Han");
    static const uc_script_t* const hiragana = uc_script_byname("Hiragana");
    static const uc_script_t* const katakana = uc_script_byname("Katakana");
    return uc_is_script(codePoint, han) || uc_is_script(codePoint, hiragana) || uc_is_script(codePoint, katakana);
}

bool characterBefore(std::string_view text, std::size_t before, std::size_t& lead, char32_t& codePoint) {
    // A character takes at most four bytes: its lead byte is the first before `before` that is no
    // continuation byte.
    std::size_t at = before;
    while (at > 0 && before - at < 4) {
        --at;
        if (!utf8::isContinuationByte(text[at])) {
            break;
        }
    }
    if (at == before || static_cast<unsigned char>(text[at]) < 0x80) {
        return false;
    }
    const utf8::Character character = utf8::decodeAt(text, at);
    // The decoded character must end exactly at `before`. For "é" plus a stray continuation byte,
    // `before` is 3 and the lead is found at 0, but 0 + 2 is not 3, so the call fails.
    if (!character.wellFormed || at + character.length != before) {
        return false;
    }
    lead = at;
    codePoint = character.codePoint;
    return true;
}

} // namespace lumeno::address_characters

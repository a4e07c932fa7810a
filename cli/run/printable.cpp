/*
 * Copies text for display, writing control bytes and malformed UTF-8 as \xHH, byte by byte. `most`
 * caps the input bytes read, not the output's length, and "..." marks that some were left.
 */
#include "printable.h"

#include "utf8.h"

namespace lumeno {

std::string printable(std::string_view value, std::size_t most) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::string shown;
    std::size_t at = 0;
    while (at < value.size() && at < most) {
        const utf8::Character character = utf8::decodeAt(value, at);
        const auto lead = static_cast<unsigned char>(value[at]);
        if (!character.wellFormed || lead < 0x20 || lead == 0x7f) {
            shown += "\\x";
            shown += kHex[lead >> 4U];
            shown += kHex[lead & 0xFU];
            ++at;
            continue;
        }
        // Leaves out a character the cap would split: with `most` 4, three bytes starting at 2
        // would end at 5.
        if (at + character.length > most) {
            break;
        }
        shown.append(value.substr(at, character.length));
        at += character.length;
    }
    if (at < value.size()) {
        shown += "...";
    }
    return shown;
}

} // namespace lumeno

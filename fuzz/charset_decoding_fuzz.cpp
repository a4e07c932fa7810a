// Fuzzes the decoding of downloaded bytes: any Content-Type, any body. The result must be valid
// UTF-8, and a body of ASCII alone must come through unchanged unless the server declares UTF-16,
// which browsers, and so this program, take at its word.

#include "charset_labels.h"
#include "fuzz_input.h"
#include "meta_charset.h"
#include "page_decoding.h"

#include <cstdlib>

namespace {

// Walks sequence by sequence: the lead byte fixes the length and the first payload bits, and the
// rebuilt code point is then checked for range. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0FU;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07U;
        } else {
            return false;
        }
        // Checked before the loop reads ahead, so a sequence cut off by the end of the text is
        // refused.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0U) != 0x80U) {
                return false;
            }
            // The bytes E2 82 AC give 0x02, then 0x82, then 0x20AC.
            codePoint = (codePoint << 6U) | (next & 0x3FU);
        }
        // Indexed by length, so E0 80 80, which yields 0, falls below 0x800 and is refused as
        // overlong.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [contentType, body] = lumeno::fuzz::split(data, size);
    const std::string text = lumeno::decodePage(std::string(body), contentType);
    if (!isValidUtf8(text)) {
        std::abort();
    }
    // Only the Content-Type counts here: an ASCII body naming UTF-16 in its own markup must still
    // come through unchanged.
    const auto label = lumeno::charsetParameter(contentType);
    const auto declared = label ? lumeno::charsetForLabel(*label) : std::nullopt;
    const bool declaredUtf16 = declared && declared->isUtf16();
    // Under UTF-16 the two bytes "ab" form one code unit, so equality cannot be asked.
    if (isAscii(body) && !declaredUtf16 && text != body) {
        std::abort();
    }
    return 0;
}

#pragma once

#include "ascii.h"

#include <array>

namespace lumeno {

// Characters an e-mail address is grown from: ASCII letters, digits, ".", "-" and "_". Every byte
// of a multi-byte UTF-8 character is 0x80 or above, so none of them is ever one of these.
class AddressChars {
public:
    // `withPlus`: also take "+", which may stand before the marker ("ab+tag@cd.ef") but not after it.
    static constexpr AddressChars make(bool withPlus) {
        AddressChars chars;
        for (int c = 0; c < 256; ++c) {
            chars.table_[c] = ascii::isAlphanumeric(static_cast<char>(c)) || c == '.' || c == '-' || c == '_' ||
                              (withPlus && c == '+');
        }
        return chars;
    }

    constexpr bool contains(char c) const { return table_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> table_{};
};

inline constexpr AddressChars kAfterMarker = AddressChars::make(false);
inline constexpr AddressChars kBeforeMarker = AddressChars::make(true);

} // namespace lumeno

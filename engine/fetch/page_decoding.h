#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// The bytes of a downloaded page as UTF-8 text. The charset is taken, in this order, from a
// byte-order mark (which is then dropped), the charset of `contentType`, a <meta> declaration in the
// first 4096 bytes, the bytes being valid UTF-8, uchardet's guess, and finally windows-1252. A label
// browsers do not know is passed over for the next rule. Invalid sequences become U+FFFD; ASCII
// always comes through unchanged, as the address scanner needs it. A body that is UTF-8 already is
// handed back as it came, without a copy: a page may be 64 MiB.
std::string decodePage(std::string body, std::string_view contentType);

} // namespace lumeno

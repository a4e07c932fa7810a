#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
// glibc's iconv lets code points past U+10FFFF through, hence a check of our own.
bool isValidUtf8(std::string_view bytes);

// `bytes` as UTF-8 with each ill-formed part replaced by U+FFFD, one per maximal ill-formed
// subpart as browsers do; every well-formed character, ASCII included, stays as it is.
std::string repairedUtf8(std::string_view bytes);

} // namespace lumeno

#pragma once

#include "charset_labels.h"

#include <string>
#include <string_view>

namespace lumeno {

// `bytes` in `charset` converted to UTF-8 with glibc's iconv. A byte that starts no valid sequence
// becomes U+FFFD and decoding goes on with the next byte, so a stray byte costs one character and
// never the page, and an ASCII byte after a broken multi-byte lead comes through as itself.
// Throws FetchError when glibc lacks the converter.
std::string iconvToUtf8(std::string_view bytes, Charset charset);

} // namespace lumeno

#pragma once

#include <cstddef>
#include <string_view>

namespace lumeno {

// The position of the first `marker` in `text` at or after `from`, or npos: what
// text.find(marker, from) answers, found faster.
//
// A one-byte marker is found with memchr. A longer one is looked for by its first and its last
// byte at once, sixteen positions a step: the first byte of a full-width marker such as "＠" also
// starts the full-width punctuation of a Chinese page, so a search for that byte alone stops at
// nearly every comma.
std::size_t findMarker(std::string_view text, std::string_view marker, std::size_t from);

} // namespace lumeno

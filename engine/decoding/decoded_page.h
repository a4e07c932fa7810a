#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// Whether addresses written out for people ("ana [at] example.org") are read back: they are only
// with the marker "@", which is the one they stand for.
enum class WrittenOutAddresses { Kept, Decoded };

// The page as a visitor reads it, or nothing when it holds no encoded form. Sites hide addresses
// from programs that read their HTML while a browser still shows them; in this order, the copy has
// Cloudflare's data-cfemail values and email-protection links decoded, every character reference
// decoded, the percent-escapes of every mailto: link's target decoded, and last the addresses
// written out for people read back.
//
// No step reaches over a line's end, except an attribute name whose "=" or value stands on a later
// line; encoded_pieces.h relies on it to decode a page a piece at a time.
std::optional<std::string> decodedPage(std::string_view page, WrittenOutAddresses writtenOut);

} // namespace lumeno

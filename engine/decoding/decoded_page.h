#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// The page as a visitor reads it, or nothing when it holds no encoded form. Sites hide addresses
// from programs that read their HTML while a browser still shows them; in this order, the copy has
// Cloudflare's data-cfemail values and email-protection links decoded, every character reference
// decoded, and the percent-escapes of every mailto: link's target decoded.
std::optional<std::string> decodedPage(std::string_view page);

} // namespace lumeno

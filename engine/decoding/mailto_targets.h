#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// `page` with the percent-escapes of every mailto: link's target (up to a quote, white space, ">"
// or "?") decoded as UTF-8, as the mail program the link opens reads it; the scheme counts in any
// letter case ("MAILTO:"), as every URL scheme does. nullopt when no target holds an escape.
std::optional<std::string> withMailtoTargetsDecoded(std::string_view page);

} // namespace lumeno

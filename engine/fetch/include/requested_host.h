#pragma once

#include <optional>
#include <string>

namespace lumeno {

// The host a download of `address` asks for: a name beyond ASCII in its IDNA form, as addresses
// write their domains. None when the address has no host or IDNA refuses it.
std::optional<std::string> requestedHostOf(const std::string& address);

} // namespace lumeno

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Public Suffix List as libpsl reads it (Debian's list, the publicsuffix package, or libpsl's
// own copy where that one is newer): which names are suffixes under which anyone may register a
// domain ("com", "co.uk", "xn--p1ai"), and so which domain a host belongs to.
namespace lumeno::public_suffixes {

// The registrable domain of `host` (ASCII, lower case, punycode for a name beyond ASCII): the
// listed public suffix it ends in and the label before it, "example.co.uk" for
// "shop.example.co.uk". Nothing when the host ends in no listed suffix ("example.c", an IP
// address, "localhost") or is a public suffix itself ("co.uk").
std::optional<std::string> registrableDomain(std::string_view host);

// Whether `name` (as above) is a suffix the list holds: "com", "co.uk", "github.io".
bool isPublicSuffix(std::string_view name);

} // namespace lumeno::public_suffixes

#pragma once

#include <string>

namespace lumeno {

// The registrable domain of the site a page was served from ("example.co.uk" of
// "https://shop.example.co.uk/x"; "xn--bcher-kva.de" of "http://bücher.de/"), in the form addresses
// are judged in; an empty one for a host that has none: an IP address, "localhost", a name under no
// public suffix, one libidn2 refuses.
std::string siteOf(const std::string& pageAddress);

} // namespace lumeno

#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// The two steps that complete what the user typed into a start address. Each returns its input
// unchanged when there is nothing to do.

// Puts "http://" in front unless the text already starts with "http://" or "https://" (in any case)
// and has more after it: "host/dir" → "http://host/dir", "http://" → "http://http://".
std::string withSchemePrefix(std::string_view address);

// Appends "/" when nothing follows the host, the host ending at the first "/", "?" or "#" after the
// scheme's "://": "http://host" → "http://host/", while "http://host/a.html" and "http://host?q=1"
// stay as they are. Expects the scheme withSchemePrefix guarantees.
std::string withTrailingSlash(std::string_view address);

// The address as it is downloaded: every space (U+0020) removed.
std::string withoutSpaces(std::string_view address);

} // namespace lumeno

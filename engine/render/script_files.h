#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// Whether `page` holds a script element ("<script" in any case before white space, "/" or ">"): a
// page without one has nothing to run, and is not handed to the browser engine.
bool hasScriptElement(std::string_view page);

// The script files of `page`, served from `pageAddress`, that stand on the page's own site: each
// <script src=...> resolved as the browser resolves it (against the page's <base href> if it has one),
// of the page's registrable domain (or, for an IP address or a name with none, of its host), each
// once, in the page's order, at most `maxFiles`.
std::vector<std::string> sameSiteScripts(std::string_view page, const std::string& pageAddress, std::size_t maxFiles);

// Whether `address` stands on the site of `pageAddress`, as above.
bool onSameSite(const std::string& address, const std::string& pageAddress);

} // namespace lumeno

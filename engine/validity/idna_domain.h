#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// `domain` in the form the Public Suffix List and DNS hold it: ASCII in lower case, a label beyond
// ASCII in its IDNA2008 form (UTS #46 non-transitional, as libcurl requests it; the transitional
// processing for a name that disallows): "xn--bcher-kva.de" of "Bücher.de". Nothing when libidn2
// refuses it. A domain in ASCII is only lowered.
std::optional<std::string> idnaDomain(std::string_view domain);

} // namespace lumeno

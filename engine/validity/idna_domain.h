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

// What libidn2 makes of `domain` as above, without the shortcut for ASCII: its IDNA2008 form, or
// libidn2's own words for why it refuses it. The fetch asks for a host beyond ASCII this way.
struct IdnaConversion {
    std::optional<std::string> form;
    std::string refusal;
};
IdnaConversion idnaConversionOf(std::string_view domain);

} // namespace lumeno

#include "address_completion.h"

#include "ascii.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace lumeno {

std::string withSchemePrefix(std::string_view address) {
    // A scheme counts as present only with something after it, so "http://" alone is prefixed.
    constexpr std::array<std::string_view, 2> kPresent{"http://", "https://"};
    for (const std::string_view scheme : kPresent) {
        if (address.size() > scheme.size() && ascii::startsWithIgnoringCase(address, scheme)) {
            return std::string(address);
        }
    }
    return "http://" + std::string(address);
}

std::string withTrailingSlash(std::string_view address) {
    // Only a bare host needs the "/": anything after it (a page, a directory typed without its "/",
    // a query) is the user's and goes to the server as typed; a directory's redirect adds its "/".
    constexpr std::string_view kSchemeEnd = "://";
    const std::size_t schemeEnd = address.find(kSchemeEnd);
    const std::size_t hostStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + kSchemeEnd.size();
    std::string result(address);
    if (address.find_first_of("/?#", hostStart) == std::string_view::npos) {
        result += '/';
    }
    return result;
}

std::string withoutSpaces(std::string_view address) {
    std::string result;
    result.reserve(address.size());
    std::copy_if(address.begin(), address.end(), std::back_inserter(result), [](char c) { return c != ' '; });
    return result;
}

} // namespace lumeno

#include "address_completion.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace lumeno {
namespace {

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    return std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char expected, char actual) {
        const char lowered = (actual >= 'A' && actual <= 'Z') ? static_cast<char>(actual - 'A' + 'a') : actual;
        return lowered == expected;
    });
}

} // namespace

std::string withSchemePrefix(std::string_view address) {
    // A scheme counts as present only with something after it, so "http://" alone is prefixed.
    constexpr std::array<std::string_view, 2> kPresent{"http://", "https://"};
    for (const std::string_view scheme : kPresent) {
        if (address.size() > scheme.size() && startsWithIgnoringAsciiCase(address, scheme)) {
            return std::string(address);
        }
    }
    return "http://" + std::string(address);
}

std::string withTrailingSlash(std::string_view address) {
    std::string result(address);
    if (!address.ends_with('/')) {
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

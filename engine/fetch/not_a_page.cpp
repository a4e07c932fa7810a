/*
 * Judges by the Content-Type value alone whether a response holds no text: its media type is
 * compared by prefix with whole families and in full with single types.
 */
#include "not_a_page.h"

#include "ascii.h"

#include <algorithm>
#include <array>

namespace lumeno {

namespace {

constexpr std::array<std::string_view, 4> kBinaryFamilies = {"image/", "audio/", "video/", "font/"};

constexpr std::array<std::string_view, 8> kBinaryTypes = {
    "application/zip",          "application/gzip",
    "application/x-gzip",       "application/x-7z-compressed",
    "application/vnd.rar",      "application/x-rar-compressed",
    "application/octet-stream", "application/pdf",
};

} // namespace

bool isNotAPage(std::string_view contentType) {
    // "Image/PNG; name=x" names its media type before the first ';', in any case.
    const std::string_view mediaType = ascii::trimmedSpaces(contentType.substr(0, contentType.find(';')));
    // Whatever neither list names counts as a page, an empty or unfamiliar media type included, so
    // only types known to be binary are dropped.
    return std::any_of(kBinaryFamilies.begin(), kBinaryFamilies.end(),
                       [&](std::string_view family) { return ascii::startsWithIgnoringCase(mediaType, family); }) ||
           std::any_of(kBinaryTypes.begin(), kBinaryTypes.end(),
                       [&](std::string_view type) { return ascii::equalsIgnoringCase(mediaType, type); });
}

} // namespace lumeno

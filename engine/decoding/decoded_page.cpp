#include "decoded_page.h"

#include "cloudflare_email.h"
#include "html_entities.h"
#include "mailto_targets.h"

#include <cstring>

namespace lumeno {
namespace {

// Every encoded form needs one of two bytes: a character reference its "&", and Cloudflare's values
// and mailto: links the "=" of the attribute they stand in. Two memchr passes cost a page without
// either far less than the searches for the forms' words, whose first letters are common.
bool mayHoldEncodedForms(std::string_view page) {
    return std::memchr(page.data(), '&', page.size()) != nullptr ||
           std::memchr(page.data(), '=', page.size()) != nullptr;
}

} // namespace

std::optional<std::string> decodedPage(std::string_view page) {
    if (!mayHoldEncodedForms(page)) {
        return std::nullopt;
    }
    std::optional<std::string> decoded = withCloudflareValuesDecoded(page);
    const auto latest = [&]() -> std::string_view { return decoded ? std::string_view(*decoded) : page; };
    // The whole page is read as text: HTML leaves some legacy references in attribute values alone,
    // but every one of those decodes to a character an address never holds.
    if (latest().find('&') != std::string_view::npos) {
        decoded = decodeCharacterReferences(latest(), ReferenceSite::Text);
    }
    if (auto withTargets = withMailtoTargetsDecoded(latest())) {
        decoded = std::move(withTargets);
    }
    if (decoded && *decoded == page) {
        return std::nullopt; // an "&" that starts no reference, a value that does not decode
    }
    return decoded;
}

} // namespace lumeno

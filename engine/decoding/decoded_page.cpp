#include "decoded_page.h"

#include "cloudflare_email.h"
#include "encoded_forms.h"
#include "html_entities.h"
#include "mailto_targets.h"
#include "written_out_addresses.h"

namespace lumeno {

std::optional<std::string> decodedPage(std::string_view page, WrittenOutAddresses writtenOut) {
    std::optional<std::string> decoded = withCloudflareValuesDecoded(page);
    const auto latest = [&]() -> std::string_view { return decoded ? std::string_view(*decoded) : page; };
    // The whole page is read as text: HTML leaves some legacy references in attribute values alone,
    // but every one of those decodes to a character an address never holds.
    if (latest().find(encoded_forms::kReferenceStart) != std::string_view::npos) {
        decoded = decodeCharacterReferences(latest(), ReferenceSite::Text);
    }
    if (auto withTargets = withMailtoTargetsDecoded(latest())) {
        decoded = std::move(withTargets);
    }
    if (writtenOut == WrittenOutAddresses::Decoded) {
        if (auto readBack = withWrittenOutAddressesDecoded(latest())) {
            decoded = std::move(readBack);
        }
    }
    if (decoded && *decoded == page) {
        return std::nullopt; // an "&" that starts no reference, a value that does not decode
    }
    return decoded;
}

} // namespace lumeno

#include "address_selection.h"

#include "public_suffixes.h"
#include "requested_host.h"

#include <utility>

namespace lumeno {

AddressSelection::AddressSelection(std::string marker, bool sameSite)
    : filter_(std::move(marker))
    , sameSite_(sameSite) {}

void AddressSelection::apply(StartAddressResult& result) {
    std::optional<std::string> site;
    if (sameSite_) {
        site = siteOf(result.startPageAddress);
    }
    std::vector<FoundAddress> kept;
    kept.reserve(result.addresses.size());
    for (FoundAddress& found : result.addresses) {
        if (filter_.admit(found.address, site) == Admission::Listed) {
            kept.push_back(std::move(found));
        }
    }
    result.addresses = std::move(kept);
}

std::string siteOf(const std::string& pageAddress) {
    if (pageAddress.empty()) {
        return {};
    }
    // A host beyond ASCII in its IDNA form, as addresses write their domains; one IDNA refuses has no
    // site of its own.
    const std::optional<std::string> host = requestedHostOf(pageAddress);
    return host ? public_suffixes::registrableDomain(*host).value_or("") : std::string();
}

} // namespace lumeno

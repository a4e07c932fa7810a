/*
 * Reduces a page's address to its registrable domain through the same IDNA and suffix steps as
 * judgeAddress, so the two results can be compared as plain strings.
 */
#include "site_of.h"

#include "idna_domain.h"
#include "link_resolver.h"
#include "public_suffixes.h"

namespace lumeno {

std::string siteOf(const std::string& pageAddress) {
    if (pageAddress.empty()) {
        return {};
    }
    const std::optional<std::string> host = hostNameOf(pageAddress);
    if (!host) {
        return {};
    }
    const std::optional<std::string> domain = idnaDomain(*host);
    return domain ? public_suffixes::registrableDomain(*domain).value_or("") : std::string();
}

} // namespace lumeno

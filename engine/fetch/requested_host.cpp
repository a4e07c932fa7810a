/*
 * Gives the host name of an address in its IDNA form, or nothing when that raises FetchError.
 */
#include "requested_host.h"

#include "idna_address.h"
#include "link_resolver.h"
#include "page_fetch.h"

namespace lumeno {

std::optional<std::string> requestedHostOf(const std::string& address) {
    try {
        return hostNameOf(IdnaAddress(address).requested());
    } catch (const FetchError&) {
        return std::nullopt;
    }
}

} // namespace lumeno

#include "valid_address_filter.h"

#include "ascii.h"

#include <utility>

namespace lumeno {

ValidAddressFilter::ValidAddressFilter(std::string marker)
    : marker_(std::move(marker)) {}

Admission ValidAddressFilter::admit(std::string_view found, const std::optional<std::string>& site) {
    const AddressJudgement judged = judgeAddress(found, marker_);
    if (!judged.valid()) {
        ++dropped_.invalid;
        return Admission::Invalid;
    }
    if (site && judged.registrableDomain != *site) {
        ++dropped_.otherSite;
        return Admission::OtherSite;
    }
    // A local part's case may matter to its server; a domain's never does.
    std::string key(judged.localPart);
    key += marker_;
    key += ascii::lowered(judged.domain);
    if (!listed_.insert(std::move(key)).second) {
        ++dropped_.sameAddress;
        return Admission::SameAddress;
    }
    return Admission::Listed;
}

} // namespace lumeno

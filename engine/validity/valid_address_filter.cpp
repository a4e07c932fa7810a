#include "valid_address_filter.h"

#include "address_reading.h"

#include <utility>

namespace lumeno {

ValidAddressFilter::ValidAddressFilter(std::string marker, std::optional<std::string> site)
    : marker_(std::move(marker))
    , site_(std::move(site)) {}

std::optional<ValidAddressFilter::Admitted> ValidAddressFilter::admitAround(std::string_view text, std::size_t at) {
    const std::optional<ReadAddress> read = readAddressAround(text, at, marker_);
    if (!read) {
        return std::nullopt;
    }
    const std::string_view address = text.substr(read->begin, read->end - read->begin);
    return Admitted{admitJudged(address, read->judged), address};
}

Admission ValidAddressFilter::admit(std::string_view found) {
    return admitJudged(found, judgeAddress(found, marker_));
}

Admission ValidAddressFilter::admitJudged(std::string_view found, const AddressJudgement& judged) {
    const auto [seen, first] = seen_.try_emplace(std::string(found), Admission::Listed);
    if (!first) {
        return seen->second == Admission::Listed ? Admission::ListedAlready : seen->second;
    }
    Admission& admission = seen->second;
    if (!judged.valid()) {
        admission = Admission::Invalid;
        ++dropped_.invalid;
    } else if (site_ && judged.registrableDomain != *site_) {
        admission = Admission::OtherSite;
        ++dropped_.otherSite;
    } else if (!listedKeys_.insert(sameAddressKey(judged, marker_)).second) {
        admission = Admission::SameAddress;
        ++dropped_.sameAddress;
    }
    return admission;
}

} // namespace lumeno

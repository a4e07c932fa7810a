#include "valid_address_filter.h"

#include "address_reading.h"

#include <utility>

namespace lumeno {

ValidAddressFilter::ValidAddressFilter(std::string marker, std::optional<std::string> site)
    : marker_(std::move(marker))
    , site_(std::move(site)) {}

std::optional<ValidAddressFilter::Admitted> ValidAddressFilter::admitAround(std::string_view text, std::size_t at) {
    const std::optional<AddressSpan> span = spanAround(text, at, marker_);
    if (!span) {
        return std::nullopt;
    }
    const std::string_view spanText = text.substr(span->begin, span->end - span->begin);
    if (span->unclearStart) {
        // Its text may stand clear elsewhere ("brien@example.ie" after "o&#39;"): it is left out
        // here, counted once, and decides nothing about that text.
        if (!unclear_.contains(spanText)) {
            unclear_.emplace(spanText);
            ++dropped_.invalid;
        }
        return Admitted{Admission::Invalid, spanText};
    }
    // Most spans are the address they hold: a page's repeats are looked up, not judged again. (One
    // the judgement shortened is judged again, to the same address.)
    if (const auto known = seen_.find(spanText); known != seen_.end()) {
        return Admitted{known->second == Admission::Listed ? Admission::ListedAlready : known->second, spanText};
    }
    const ReadAddress read = judgedSpan(text, *span, marker_);
    const std::string_view address = text.substr(read.begin, read.end - read.begin);
    return Admitted{admitJudged(address, read.judged), address};
}

Admission ValidAddressFilter::admit(std::string_view found) {
    return admitJudged(found, judgeAddress(found, marker_));
}

Admission ValidAddressFilter::admitJudged(std::string_view found, const AddressJudgement& judged) {
    if (const auto known = seen_.find(found); known != seen_.end()) {
        return known->second == Admission::Listed ? Admission::ListedAlready : known->second;
    }
    Admission& admission = seen_.emplace(std::string(found), Admission::Listed).first->second;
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

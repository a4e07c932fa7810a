/*
 * Stands between the source of address events and next_: while active it lets the filter judge
 * each address and replaces the incoming count with its own, otherwise it passes events on
 * unchanged. setChoice() only stores a choice; listsCleared() puts it into effect.
 */
#include "valid_address_events.h"

#include <utility>

namespace lumeno {

void ValidAddressEvents::setChoice(bool validOnly, std::string marker) {
    chosen_ = validOnly;
    chosenMarker_ = std::move(marker);
}

void ValidAddressEvents::listsCleared() {
    // Choice, filter and count change together here, so one list is never judged by two settings.
    active_ = chosen_;
    filter_ = ValidAddressFilter(chosenMarker_);
    listed_ = 0;
    next_.listsCleared();
}

void ValidAddressEvents::addressFound(std::string_view mail, std::string_view page, std::int64_t addressesFound) {
    if (!active_) {
        next_.addressFound(mail, page, addressesFound);
        return;
    }
    switch (filter_.admit(mail)) {
    case Admission::Listed:
        // Counted before it is passed on: for a listed, an invalid and another listed address,
        // next_ is told 1, 1 and 2.
        next_.addressFound(mail, page, ++listed_);
        break;
    case Admission::SameAddress:
        next_.addressFoundAgain(mail, listed_);
        break;
    case Admission::Invalid:
    case Admission::OtherSite:
        next_.candidateRejected(listed_);
        break;
    }
}

void ValidAddressEvents::addressFoundAgain(std::string_view mail, std::int64_t addressesFound) {
    if (!active_) {
        next_.addressFoundAgain(mail, addressesFound);
        return;
    }
    // Found again: listed already, or left out before, whichever the judgement says again.
    if (filter_.admit(mail) == Admission::SameAddress) {
        next_.addressFoundAgain(mail, listed_);
    } else {
        next_.candidateRejected(listed_);
    }
}

void ValidAddressEvents::candidateRejected(std::int64_t addressesFound) {
    next_.candidateRejected(active_ ? listed_ : addressesFound);
}

} // namespace lumeno

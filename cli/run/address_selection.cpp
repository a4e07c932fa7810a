#include "address_selection.h"

#include <utility>
#include <vector>

namespace lumeno {

AddressSelection::AddressSelection(std::string marker)
    : listed_(std::move(marker)) {}

void AddressSelection::apply(StartAddressResult& result) {
    DroppedAddresses leftOut = result.dropped;
    std::vector<FoundAddress> kept;
    kept.reserve(result.addresses.size());
    for (FoundAddress& found : result.addresses) {
        if (listed_.admit(found.address) == Admission::Listed) {
            kept.push_back(std::move(found));
        } else {
            ++leftOut.sameAddress; // valid, as its task judged it, and listed for an earlier one
        }
    }
    result.addresses = std::move(kept);
    result.leftOut = leftOut;
    dropped_ += leftOut;
}

} // namespace lumeno

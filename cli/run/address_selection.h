#pragma once

#include "run_report.h"
#include "valid_address_filter.h"

#include <string>
#include <string_view>

namespace lumeno {

// --valid-only over a run. Each task lists valid addresses alone already (ScanRequest::validOnly):
// its judgement left out what is no address or, under --same-site, of another site. What the tasks
// listed is merged here, given in input order on the thread that writes it: an address listed for an
// earlier start address, or in another case of its domain, is that one and is left out, so the
// output is the same whatever the number of jobs.
class AddressSelection {
public:
    explicit AddressSelection(std::string marker);

    // Leaves out of `result` the addresses listed for an earlier start address, and counts them with
    // what its task left out: in the result's `leftOut` and in the run's dropped().
    void apply(StartAddressResult& result);
    // An address written by the run this one resumes.
    void rememberWritten(std::string_view address) { listed_.admit(address); }
    const DroppedAddresses& dropped() const { return dropped_; }

private:
    ValidAddressFilter listed_; // of the whole run
    DroppedAddresses dropped_;
};

} // namespace lumeno

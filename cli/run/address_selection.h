#pragma once

#include "run_report.h"
#include "valid_address_filter.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// --valid-only and --same-site: the addresses of each start address's result, given in input order
// on the thread that writes them, as the judgement admits them (valid_address_filter.h). An address
// whose domain differs from one listed for an earlier start address only in its case is that one,
// so the output is the same whatever the number of jobs.
class AddressSelection {
public:
    // `sameSite`: keep only the addresses of the start page's site (after redirects).
    AddressSelection(std::string marker, bool sameSite);

    // Leaves out of `result` what the judgement does not admit.
    void apply(StartAddressResult& result);
    // An address written by the run this one resumes: one in another case of its domain is that one.
    void rememberWritten(std::string_view address) { filter_.admit(address); }
    const DroppedAddresses& dropped() const { return filter_.dropped(); }

private:
    ValidAddressFilter filter_;
    bool sameSite_;
};

// The registrable domain of the site a page was served from ("example.co.uk" of
// "https://shop.example.co.uk/x"), in the form addresses are judged in; an empty one for a host that
// has none (an IP address, "localhost", a name under no public suffix).
std::string siteOf(const std::string& pageAddress);

} // namespace lumeno

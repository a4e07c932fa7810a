/*
 * Builds a CSV text in memory, the header first and then one record per address in the report's
 * order.
 */
#include "address_csv.h"
#include "report_formats.h"

namespace lumeno {

std::string csvReport(const RunReport& report) {
    std::string out;
    appendAddressCsvHeader(out);
    for (std::size_t index = 0; index < report.addresses.size(); ++index) {
        appendAddressCsvRecord(out, report.addresses.at(index), report.addressPages.at(index));
    }
    return out;
}

} // namespace lumeno

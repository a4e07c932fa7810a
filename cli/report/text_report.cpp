/*
 * Joins the report's addresses into one string, a newline after each; no addresses give an empty
 * string.
 */
#include "report_formats.h"

namespace lumeno {

std::string textReport(const RunReport& report) {
    std::string out;
    for (std::size_t index = 0; index < report.addresses.size(); ++index) {
        out += report.addresses.at(index);
        out += '\n';
    }
    return out;
}

} // namespace lumeno

#pragma once

#include "run_report.h"

#include <string>
#include <string_view>

namespace lumeno {

enum class OutputFormat { Text, Csv, Json };

// One address a line, in the order found, and nothing else: for pipes into other tools.
std::string textReport(const RunReport& report);
// "address,page" and a record per address (address_csv.h), as the window exports it but without
// the byte-order mark, which would stick to the first field of a tool that reads the pipe.
std::string csvReport(const RunReport& report);
// One JSON document: {"addresses": [{"address", "page"}...], "pages": [...],
// "failures": [{"page", "error"}...], "skipped": [{"page", "reason"}...], "interrupted": false}.
std::string jsonReport(const RunReport& report);

std::string formattedReport(OutputFormat format, const RunReport& report);

// `text` as a JSON string, quotes included. Quotes, backslashes and control characters are escaped;
// every other byte, UTF-8 included, goes through as it is.
void appendJsonString(std::string& out, std::string_view text);

} // namespace lumeno

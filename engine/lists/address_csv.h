#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// The table of found addresses that spreadsheet programs open: a header "address,page", then one
// record per address with the page it was first found on. Fields follow RFC 4180: a field holding a
// comma, a quote or a line break is quoted, its quotes doubled. Records end in CRLF as RFC 4180
// asks; spreadsheet programs and CSV libraries read that everywhere, and a bare LF inside a quoted
// field then stays distinguishable from a record's end. Texts go through as UTF-8, untouched.

void appendAddressCsvHeader(std::string& out);
void appendAddressCsvRecord(std::string& out, std::string_view address, std::string_view page);

// One field as a record holds it.
std::string csvField(std::string_view text);

} // namespace lumeno

#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// A cell of the window's CSV export as a spreadsheet must show it: a text beginning with "=", "+",
// "-" or "@" (or a tab or a carriage return, which some spreadsheets skip before reading one of
// those) would be read as a formula, and a page can write anything there ("-2+3@x.com", or a link
// holding "=HYPERLINK(...)"); such a text gets a leading apostrophe, which spreadsheets take as "this
// is text". Everything else is left as it is. The command line's CSV is read by programs and is
// written as found.
std::string asSpreadsheetText(std::string_view text);

} // namespace lumeno

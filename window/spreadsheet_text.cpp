/*
 * Lets the first byte alone decide: "=b" becomes "'=b", while "a=b" comes back unchanged.
 */
#include "spreadsheet_text.h"

namespace lumeno {

std::string asSpreadsheetText(std::string_view text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    // front() needs a non-empty text, so emptiness is tested first.
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
        std::string guarded = "'";
        guarded += text;
        return guarded;
    }
    return std::string(text);
}

} // namespace lumeno

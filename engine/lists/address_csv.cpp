/*
 * Appends to the caller's string and keeps what it already holds, so a table grows by one header
 * call and then one call per record, each field quoted only where its text requires it.
 */
#include "address_csv.h"

namespace lumeno {
namespace {

void appendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        // A quote inside the text is written twice: a"b becomes "a""b".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

} // namespace

void appendAddressCsvHeader(std::string& out) {
    out += "address,page\r\n";
}

void appendAddressCsvRecord(std::string& out, std::string_view address, std::string_view page) {
    appendField(out, address);
    out += ',';
    appendField(out, page);
    out += "\r\n";
}

std::string csvField(std::string_view text) {
    std::string field;
    appendField(field, text);
    return field;
}

} // namespace lumeno

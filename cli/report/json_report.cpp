/*
 * Writes JSON by appending to strings, with no tree in between; text values pass through
 * appendJsonString(), which quotes and escapes them. The document comes in pieces that are valid
 * JSON only when joined in order: jsonDocumentStart() leaves the addresses array open,
 * jsonAddressElement() adds to it, and jsonDocumentEnd() closes it and adds the other members. An
 * array element carries its comma in front, so nothing already written has to change when another
 * one follows.
 */
#include "report_formats.h"
#include "utf8.h"

#include <string>

namespace lumeno {
namespace {

void appendMember(std::string& out, std::string_view name, std::string_view value) {
    appendJsonString(out, name);
    out += ": ";
    appendJsonString(out, value);
}

// {"page", "kind", "status", "message"}, the status only where there is one.
void appendFailure(std::string& out, const PageFailure& failure) {
    out += '{';
    appendMember(out, "page", failure.page);
    out += ", ";
    appendFailureDetails(out, failure);
    out += '}';
}

// A list, one element a line, so that a person can read the document and `grep` it.
template <typename AppendElement>
void appendArray(std::string& out, std::string_view name, std::size_t count, AppendElement appendElement) {
    out += "  ";
    appendJsonString(out, name);
    out += ": [";
    for (std::size_t index = 0; index < count; ++index) {
        // The comma goes before each element but the first, so none trails the last, which JSON
        // forbids.
        out += index == 0 ? "\n    " : ",\n    ";
        appendElement(index);
    }
    // An empty list closes on the same line, as "[]".
    out += count == 0 ? "]" : "\n  ]";
}

} // namespace

void appendFailureDetails(std::string& out, const PageFailure& failure) {
    appendMember(out, "kind", failure.kind);
    // 0 stands for no HTTP status, and the member is then left out rather than written as 0.
    if (failure.status != 0) {
        out += ", \"status\": ";
        out += std::to_string(failure.status);
    }
    out += ", ";
    appendMember(out, "message", failure.message);
}

void appendJsonString(std::string& out, std::string_view text) {
    // JSON is UTF-8: a byte of no character is percent-encoded, as an address's raw byte is written
    // in a URL; a character goes through whole.
    if (!utf8::isValid(text)) {
        // The recursion goes one level deep, as the escaped text is valid UTF-8.
        appendJsonString(out, utf8::percentEscaped(text));
        return;
    }
    static constexpr std::string_view kHex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte of a UTF-8 character such as 0xC3 is negative and would
        // pass for a control character below; as unsigned it is 195 and goes through.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string jsonDocumentStart() {
    return "{\n  \"addresses\": [";
}

std::string jsonAddressElement(bool first, std::string_view address, std::string_view page) {
    // A wrong `first` breaks the array, with a leading comma or with two elements and none
    // between.
    std::string out = first ? "\n    {" : ",\n    {";
    appendMember(out, "address", address);
    out += ", ";
    appendMember(out, "page", page);
    out += '}';
    return out;
}

std::string jsonDocumentEnd(const RunReport& report) {
    // With no address the bracket closes right after the one jsonDocumentStart() opened, giving
    // "[]".
    std::string out = report.addresses.size() == 0 ? "],\n" : "\n  ],\n";
    appendArray(out, "pages", report.pages.size(),
                [&](std::size_t index) { appendJsonString(out, report.pages.at(index)); });
    out += ",\n";
    appendArray(out, "failures", report.failures.size(),
                [&](std::size_t index) { appendFailure(out, report.failures[index]); });
    out += ",\n";
    appendArray(out, "skipped", report.skipped.size(),
                [&](std::size_t index) { appendFailure(out, report.skipped[index]); });
    if (report.dropped) {
        out += ",\n  \"dropped\": {\"invalid\": " + std::to_string(report.dropped->invalid) +
               ", \"other-site\": " + std::to_string(report.dropped->otherSite) +
               ", \"same-address\": " + std::to_string(report.dropped->sameAddress) + "}";
    }
    if (!report.repeated.empty()) {
        out += ",\n";
        appendArray(out, "repeated", report.repeated.size(),
                    [&](std::size_t index) { appendJsonString(out, report.repeated[index]); });
    }
    // Tied to the stop and not to the list: a stopped run that cut no start address short still
    // gets an empty "cut-short".
    if (report.interrupted) {
        out += ",\n";
        appendArray(out, "cut-short", report.cutShort.size(),
                    [&](std::size_t index) { appendJsonString(out, report.cutShort[index]); });
    }
    out += ",\n  \"interrupted\": ";
    out += report.interrupted ? "true" : "false";
    out += "\n}\n";
    return out;
}

} // namespace lumeno

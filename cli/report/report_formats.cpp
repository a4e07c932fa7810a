/*
 * Formats the records of the streamed outputs, each function returning finished text for its
 * caller to write. CSV and plain text have bytes of no character percent-encoded here, while JSON
 * Lines leaves that to appendJsonString(). A record brings its own line end, so records can be
 * joined as they are.
 */
#include "report_formats.h"

#include "address_csv.h"
#include "utf8.h"

namespace lumeno {

std::string streamHeader(OutputFormat format) {
    std::string out;
    if (format == OutputFormat::Csv) {
        appendAddressCsvHeader(out);
    }
    return out;
}

std::string streamRecord(OutputFormat format, std::string_view address, std::string_view page, std::string_view start) {
    std::string out;
    switch (format) {
    case OutputFormat::Csv:
        // UTF-8 alone, as a CSV reader is told to read it: a raw byte as JSON writes it, "%HH".
        appendAddressCsvRecord(out, utf8::percentEscaped(address), utf8::percentEscaped(page));
        break;
    case OutputFormat::Jsonl:
        out += "{\"address\": ";
        appendJsonString(out, address);
        out += ", \"page\": ";
        appendJsonString(out, page);
        out += ", \"start\": ";
        appendJsonString(out, start);
        out += "}\n";
        break;
    case OutputFormat::Text:
    case OutputFormat::Json:
    case OutputFormat::Sqlite: // not streamed: never asked
        utf8::appendPercentEscaped(out, address);
        out += '\n';
        break;
    }
    return out;
}

std::string jsonlOutcomeRecord(PageOutcome outcome, const PageFailure& failure, std::string_view start) {
    // The first key tells the kind of record and its value is the page, so a reader needs no
    // separate type member.
    std::string out = outcome == PageOutcome::Failed ? "{\"failure\": " : "{\"skipped\": ";
    appendJsonString(out, failure.page);
    out += ", ";
    // This writes neither braces nor outer commas, so both are added around it.
    appendFailureDetails(out, failure);
    out += ", \"start\": ";
    appendJsonString(out, start);
    out += "}\n";
    return out;
}

std::string jsonlCutShortRecord(std::string_view start) {
    std::string out = "{\"cut-short\": ";
    appendJsonString(out, start);
    out += "}\n";
    return out;
}

} // namespace lumeno

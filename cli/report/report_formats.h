#pragma once

#include "run_report.h"

#include <string>
#include <string_view>

namespace lumeno {

enum class OutputFormat { Text, Csv, Json, Jsonl, Sqlite };

// Whether the format is written line by line as results become final (text, CSV, JSON Lines).
inline bool isStreamed(OutputFormat format) {
    return format != OutputFormat::Json && format != OutputFormat::Sqlite;
}

// What a streamed format writes before its first record: the CSV header "address,page", else nothing.
std::string streamHeader(OutputFormat format);

// One record of a streamed format, its line end included, for `address` first found on `page` by
// the task of `start`, in UTF-8 alone whatever the values hold (a byte of no character as "%HH",
// as JSON writes it):
//  text:  the address alone, for pipes into other tools;
//  CSV:   "address,page" (address_csv.h), as the window exports it but without the byte-order mark,
//         which would stick to the first field of a tool that reads the pipe;
//  JSONL: {"address": ..., "page": ..., "start": ...}.
std::string streamRecord(OutputFormat format, std::string_view address, std::string_view page, std::string_view start);

// What a start address's task could not do, as JSON Lines writes it after the task's addresses:
//   {"failure": PAGE, "kind": ..., "status": 404, "message": ..., "start": ...}
//   {"skipped": PAGE, "kind": ..., "message": ..., "start": ...}
// A reader that wants the addresses alone keeps the records that have "address".
enum class PageOutcome { Failed, Skipped };
std::string jsonlOutcomeRecord(PageOutcome outcome, const PageFailure& failure, std::string_view start);

// A start address a stop cut short, as JSON Lines writes it after the start address's records:
//   {"cut-short": START}
// so that a reader tells what was found of it from all there is.
std::string jsonlCutShortRecord(std::string_view start);

// One JSON document: {"addresses": [{"address", "page"}...], "pages": [...],
// "failures": [{"page", "kind", "status", "message"}...], "skipped": [{"page", "kind", "message"}...],
// "interrupted": false}; "status" only where the server answered with an HTTP error status. After a
// stop, "cut-short" lists the start addresses it cut short before "interrupted": true; "repeated"
// the start addresses listed again, where there are any; "dropped" what --valid-only left out.
// Written in three steps, so that its addresses go out as they are found: the start, each address
// (`first`: the document's first), and the rest.
std::string jsonDocumentStart();
std::string jsonAddressElement(bool first, std::string_view address, std::string_view page);
std::string jsonDocumentEnd(const RunReport& report);

// A failure's "kind", "status" (an HTTP error status only) and "message" members, comma-separated.
void appendFailureDetails(std::string& out, const PageFailure& failure);

// `text` as a JSON string, quotes included, valid UTF-8 whatever `text` holds. Quotes, backslashes
// and control characters are escaped; a byte that is part of no UTF-8 character is percent-encoded
// ("%FF", as a URL writes a raw byte); every other byte, UTF-8 included, goes through as it is.
void appendJsonString(std::string& out, std::string_view text);

} // namespace lumeno

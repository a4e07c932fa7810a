#pragma once

#include "fetch_failure.h"
#include "sqlite_report.h"
#include "user_language.h"

#include <string>

namespace lumeno {

// A failure kind as a JSON consumer reads it: "connect", "name-lookup", "http-status", ...
const char* failureKindName(FailureKind kind);

// A failure on one line, as standard error (Words::User) and the JSON's "message" (Words::English)
// give it, always a sentence of ours: "HTTP 404 Not Found", "page larger than its cap of 64 MiB",
// "disallowed by robots.txt", "cannot connect (Failed to connect to ...)": a library's own words
// (libcurl's, libidn2's, an exception's), where there are any, follow in parentheses as a detail.
std::string failureMessage(const FetchFailure& failure, Words words);

// Why the database could not be written, in the user's words: "it is no database", the system's
// reason ("No space left on device"), SQLite's own words only as a detail after ours.
std::string databaseFailureMessage(const DatabaseFailure& failure);

} // namespace lumeno

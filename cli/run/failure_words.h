#pragma once

#include "fetch_failure.h"
#include "user_language.h"

#include <string>

namespace lumeno {

// A failure kind as a JSON consumer reads it: "connect", "name-lookup", "http-status", ...
const char* failureKindName(FailureKind kind);

// A failure on one line, as standard error (Words::User) and the JSON's "message" (Words::English)
// give it: "HTTP 404 Not Found", "page larger than its cap of 64 MiB", "disallowed by robots.txt",
// libcurl's own words for a connection, a name lookup, TLS or a time-out (in English, after a word
// of what failed where the user's language is not English).
std::string failureMessage(const FetchFailure& failure, Words words);

} // namespace lumeno

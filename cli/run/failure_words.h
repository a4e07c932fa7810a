#pragma once

#include "fetch_failure.h"

#include <string>

namespace lumeno {

// A failure kind as a JSON consumer reads it: "connect", "name-lookup", "http-status", ...
const char* failureKindName(FailureKind kind);

// A failure in English on one line, as standard error and the JSON's "message" give it:
//   "HTTP 404 Not Found", "page larger than its cap of 64 MiB", "disallowed by robots.txt",
//   libcurl's own words for a connection, a name lookup, TLS or a time-out.
std::string failureMessage(const FetchFailure& failure);

} // namespace lumeno

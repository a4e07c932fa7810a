#pragma once

#include "fetch_failure.h"
#include "fetch_options.h"

#include <string_view>

#include <curl/curl.h>

namespace lumeno {

// The failures of a download, with the values each kind carries (fetch_failure.h).

// TooLarge: the page grew past `maxPageBytes`.
FetchFailure capReached(std::size_t maxPageBytes);

// Stalled: fewer than the options' least bytes in their stall time.
FetchFailure stallFailure(const FetchOptions& options);

// TimedOut: the page was not whole within the options' time limit.
FetchFailure pageTimeLimitFailure(const FetchOptions& options);

// HostGivenUp: not requested, its host having timed out `timeOutsInARow` times in a row.
FetchFailure hostGivenUp(int timeOutsInARow);

// PrivateAddress: a connection the fetch's mayConnectTo refused.
FetchFailure refusedAddress(std::string_view address);

// HttpStatus: the server's error status and its reason phrase (none over HTTP/2).
FetchFailure httpStatusFailure(long status, std::string_view reasonPhrase);

// libcurl's failure `result`, its kind read from the code, with libcurl's detail `curlMessage`
// (empty: libcurl's text for the code) on one line as libcurl words it; CaFileMissing when the CA
// certificate file libcurl was set to use, `caFile`, does not exist.
FetchFailure curlFailure(CURLcode result, std::string_view curlMessage, std::string_view caFile);

} // namespace lumeno

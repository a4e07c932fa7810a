#include "fetch_failures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lumeno {

namespace {

// libcurl fails with CURLE_SSL_CACERT_BADFILE for a CA file that is missing, for one that holds no
// certificate, and for a CA directory it cannot use; installing the package cures only the first.
bool isMissingFile(std::string_view path) {
    std::error_code error;
    return !path.empty() && !std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

// Drops the time libcurl says a failure took (" after 3 ms", " after 15001 milliseconds"): it
// differs from run to run, and a description that does not would let two runs over the same
// sites be compared byte for byte.
void dropElapsedTime(std::string& text) {
    static constexpr std::string_view kAfter = " after ";
    for (std::size_t at = text.find(kAfter); at != std::string::npos; at = text.find(kAfter, at + 1)) {
        std::size_t end = at + kAfter.size();
        const std::size_t digits = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if (end == digits) {
            continue;
        }
        for (const std::string_view unit : {" milliseconds", " ms"}) {
            if (std::string_view(text).substr(end).starts_with(unit)) {
                text.erase(at, end + unit.size() - at);
                break;
            }
        }
    }
}

// The kind of a libcurl failure, from its code.
FailureKind kindOf(CURLcode result) {
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        return FailureKind::Connect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FailureKind::NameLookup;
    case CURLE_OPERATION_TIMEDOUT:
        return FailureKind::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return FailureKind::Tls;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return FailureKind::RedirectRefused;
    default:
        return FailureKind::Other;
    }
}

} // namespace

FetchFailure capReached(std::size_t maxPageBytes) {
    FetchFailure failure;
    failure.kind = FailureKind::TooLarge;
    failure.bytes = maxPageBytes;
    return failure;
}

FetchFailure stallFailure(const FetchOptions& options) {
    FetchFailure failure;
    failure.kind = FailureKind::Stalled;
    failure.bytes = options.stallMinBytes;
    failure.time = options.stallTime;
    return failure;
}

FetchFailure pageTimeLimitFailure(const FetchOptions& options) {
    FetchFailure failure;
    failure.kind = FailureKind::TimedOut;
    failure.time = options.pageTimeout;
    return failure;
}

FetchFailure hostGivenUp(int timeOutsInARow) {
    FetchFailure failure;
    failure.kind = FailureKind::HostGivenUp;
    failure.count = static_cast<std::uint64_t>(timeOutsInARow);
    return failure;
}

FetchFailure refusedAddress(std::string_view address) {
    FetchFailure failure;
    failure.kind = FailureKind::PrivateAddress;
    failure.detail = address;
    return failure;
}

FetchFailure httpStatusFailure(long status, std::string_view reasonPhrase) {
    FetchFailure failure;
    failure.kind = FailureKind::HttpStatus;
    failure.httpStatus = status;
    failure.detail = reasonPhrase;
    return failure;
}

FetchFailure curlFailure(CURLcode result, std::string_view curlMessage, std::string_view caFile) {
    FetchFailure failure;
    if (result == CURLE_SSL_CACERT_BADFILE && isMissingFile(caFile)) {
        failure.kind = FailureKind::CaFileMissing;
        failure.detail = caFile;
        return failure;
    }
    failure.kind = kindOf(result);
    std::string text(curlMessage.empty() ? curl_easy_strerror(result) : curlMessage);
    // One line, whatever libcurl's message holds.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    dropElapsedTime(text);
    failure.libraryMessage = std::move(text);
    return failure;
}

} // namespace lumeno

#include "failure_words.h"

namespace lumeno {
namespace {

std::string shownSize(std::uint64_t bytes) {
    const WholeSize size = wholeSize(bytes);
    const char* unit = size.unit == SizeUnit::MiB   ? " MiB"
                       : size.unit == SizeUnit::KiB ? " KiB"
                       : size.count == 1            ? " byte"
                                                    : " bytes";
    return std::to_string(size.count) + unit;
}

std::string shownDuration(std::chrono::milliseconds duration) {
    const WholeTime time = wholeTime(duration);
    return std::to_string(time.count) + (time.unit == TimeUnit::Seconds ? " s" : " ms");
}

} // namespace

const char* failureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::Connect:
        return "connect";
    case FailureKind::NameLookup:
        return "name-lookup";
    case FailureKind::HostName:
        return "host-name";
    case FailureKind::Tls:
        return "tls";
    case FailureKind::CaFileMissing:
        return "ca-file-missing";
    case FailureKind::TimedOut:
        return "timeout";
    case FailureKind::Stalled:
        return "stalled";
    case FailureKind::HttpStatus:
        return "http-status";
    case FailureKind::TooLarge:
        return "too-large";
    case FailureKind::Empty:
        return "empty";
    case FailureKind::RedirectRefused:
        return "redirect";
    case FailureKind::PrivateAddress:
        return "private-address";
    case FailureKind::Charset:
        return "charset";
    case FailureKind::Robots:
        return "robots";
    case FailureKind::RobotsUnreadable:
        return "robots-unreadable";
    case FailureKind::Other:
        break;
    }
    return "other";
}

std::string failureMessage(const FetchFailure& failure) {
    switch (failure.kind) {
    case FailureKind::TooLarge:
        return "page larger than its cap of " + shownSize(failure.bytes);
    case FailureKind::Stalled:
        return "stalled: less than " + shownSize(failure.bytes) + " in " + shownDuration(failure.time);
    case FailureKind::PrivateAddress:
        return "refused to connect to the non-public address " + failure.detail;
    case FailureKind::HttpStatus:
        return "HTTP " + std::to_string(failure.httpStatus) + (failure.detail.empty() ? "" : " " + failure.detail);
    case FailureKind::CaFileMissing:
        return "CA certificate file " + failure.detail +
               " not found, https sites cannot be checked: install the ca-certificates package";
    case FailureKind::Charset:
        return "no converter for the charset " + failure.detail;
    case FailureKind::HostName:
        return "Failed to convert " + failure.detail + " to ACE; " + failure.libraryMessage;
    case FailureKind::Robots:
        return "disallowed by robots.txt";
    case FailureKind::RobotsUnreadable:
        return "robots.txt unreadable (" + (failure.cause ? failureMessage(*failure.cause) : std::string()) + ")";
    case FailureKind::Empty:
        return "empty page";
    case FailureKind::Connect:
    case FailureKind::NameLookup:
    case FailureKind::Tls:
    case FailureKind::TimedOut:
    case FailureKind::RedirectRefused:
    case FailureKind::Other:
        break;
    }
    return failure.libraryMessage;
}

} // namespace lumeno

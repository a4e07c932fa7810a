#include "failure_words.h"

namespace lumeno {
namespace {

std::string shownSize(std::uint64_t bytes, Words words) {
    const WholeSize size = wholeSize(bytes);
    const char* pattern = size.unit == SizeUnit::MiB   ? english("%s MiB")
                          : size.unit == SizeUnit::KiB ? english("%s KiB")
                          : size.count == 1            ? english("%s byte")
                                                       : english("%s bytes");
    return filled(inWords(words, pattern), {std::to_string(size.count)});
}

std::string shownDuration(std::chrono::milliseconds duration, Words words) {
    const WholeTime time = wholeTime(duration);
    const char* pattern = time.unit == TimeUnit::Seconds ? english("%s s") : english("%s ms");
    return filled(inWords(words, pattern), {std::to_string(time.count)});
}

// A failure told in the library's words (libcurl's or libidn2's), after what kind it is where the
// user's language needs it.
std::string libraryWords(const FetchFailure& failure, Words words, ContextualMessage kind) {
    return filled(inWords(words, kind), {failure.libraryMessage});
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
    case FailureKind::HostGivenUp:
        return "host-given-up";
    case FailureKind::SiteTimeSpent:
        return "site-time";
    case FailureKind::Other:
        break;
    }
    return "other";
}

std::string failureMessage(const FetchFailure& failure, Words words) {
    switch (failure.kind) {
    case FailureKind::TooLarge:
        return filled(inWords(words, english("page larger than its cap of %s")), {shownSize(failure.bytes, words)});
    case FailureKind::Stalled:
        return filled(inWords(words, english("stalled: less than %1$s in %2$s")),
                      {shownSize(failure.bytes, words), shownDuration(failure.time, words)});
    case FailureKind::PrivateAddress:
        return filled(inWords(words, english("refused to connect to the non-public address %s")), {failure.detail});
    case FailureKind::HttpStatus: {
        std::string status = std::to_string(failure.httpStatus);
        if (!failure.detail.empty()) {
            status += ' ';
            status += failure.detail;
        }
        return filled(inWords(words, english("HTTP %s")), {status});
    }
    case FailureKind::CaFileMissing:
        return filled(inWords(words, english("CA certificate file %s not found, https sites cannot be checked: "
                                             "install the ca-certificates package")),
                      {failure.detail});
    case FailureKind::Charset:
        return filled(inWords(words, english("no converter for the charset %s")), {failure.detail});
    case FailureKind::HostName:
        return filled(inWords(words, english("Failed to convert %1$s to ACE; %2$s")),
                      {failure.detail, failure.libraryMessage});
    case FailureKind::Robots:
        return inWords(words, english("disallowed by robots.txt"));
    case FailureKind::RobotsUnreadable:
        return filled(inWords(words, english("robots.txt unreadable (%s)")),
                      {failure.cause ? failureMessage(*failure.cause, words) : std::string()});
    case FailureKind::Empty:
        return inWords(words, english("empty page"));
    case FailureKind::Connect:
        return libraryWords(failure, words, englishIn("connect failure", "%s"));
    case FailureKind::NameLookup:
        return libraryWords(failure, words, englishIn("name lookup failure", "%s"));
    case FailureKind::Tls:
        return libraryWords(failure, words, englishIn("TLS failure", "%s"));
    case FailureKind::TimedOut:
        if (failure.time.count() > 0) {
            return filled(inWords(words, english("not whole within its time limit of %s")),
                          {shownDuration(failure.time, words)});
        }
        return libraryWords(failure, words, englishIn("time-out", "%s"));
    case FailureKind::HostGivenUp:
        return filled(inWords(words, english("not requested: its host timed out %s times in a row and was given up")),
                      {std::to_string(failure.count)});
    case FailureKind::SiteTimeSpent:
        return filled(inWords(words, english("not requested: the start address's time budget of %s was spent")),
                      {shownDuration(failure.time, words)});
    case FailureKind::RedirectRefused:
        return libraryWords(failure, words, englishIn("redirect refused", "%s"));
    case FailureKind::Other:
        break;
    }
    return failure.libraryMessage;
}

} // namespace lumeno

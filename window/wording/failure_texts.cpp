/*
 * Words a fetch failure as one line of text: describeFailure() picks a sentence by the failure's
 * kind and fills in just the fields that kind uses. Sizes and durations go through the two helpers
 * that add a unit, and a library's own message goes through withDetail(). Nothing is kept between
 * calls, and a failure that carries another as its cause is worded by calling describeFailure()
 * again on the cause.
 */
#include "failure_texts.h"

#include "window_texts.h"

#include <chrono>

namespace lumeno {
namespace {

namespace t = window_texts;

// wholeSize() settles both the count and the unit; here the unit only selects its word, and
// whatever is neither MiB nor KiB is worded as bytes.
std::string shownSize(std::uint64_t bytes) {
    const WholeSize size = wholeSize(bytes);
    const char* unit = size.unit == SizeUnit::MiB ? t::kMiB : size.unit == SizeUnit::KiB ? t::kKiB : t::kBytes;
    return std::to_string(size.count) + unit;
}

std::string shownDuration(std::chrono::milliseconds duration) {
    const WholeTime time = wholeTime(duration);
    return std::to_string(time.count) + (time.unit == TimeUnit::Seconds ? t::kSeconds : t::kMilliseconds);
}

// A sentence of ours, and a library's own words after it as a detail where there are any.
std::string withDetail(std::string sentence, const std::string& detail) {
    // Without this check a failure with no library message would end in an empty pair of brackets.
    if (!detail.empty()) {
        sentence += t::kDetailOpen;
        sentence += detail;
        sentence += t::kDetailClose;
    }
    return sentence;
}

} // namespace

std::string describeFailure(const FetchFailure& failure) {
    // There is no default case, so a compiler that checks switches over enums can point out a kind
    // added without a text.
    switch (failure.kind) {
    case FailureKind::TooLarge:
        return t::kTooLargePrefix + shownSize(failure.bytes) + t::kTooLargeSuffix;
    case FailureKind::Stalled:
        return t::kStalledPrefix + shownDuration(failure.time) + t::kStalledInfix + shownSize(failure.bytes);
    case FailureKind::PrivateAddress:
        return t::kPrivateAddressPrefix + failure.detail;
    case FailureKind::HttpStatus:
        // The space belongs to the reason phrase, so a bare status code does not end in a blank.
        return t::kHttpPrefix + std::to_string(failure.httpStatus) +
               (failure.detail.empty() ? "" : " " + failure.detail);
    case FailureKind::CaFileMissing:
        return t::kCaFileMissingPrefix + failure.detail + t::kCaFileMissingSuffix;
    case FailureKind::Charset:
        return t::kCharsetPrefix + failure.detail;
    case FailureKind::HostName:
        return withDetail(t::kHostNamePrefix + failure.detail + t::kHostNameSuffix, failure.libraryMessage);
    case FailureKind::Robots:
        return t::kRobots;
    case FailureKind::RobotsUnreadable:
        // The cause's whole sentence goes between the brackets, its own bracketed detail included;
        // a null cause leaves them empty.
        return std::string(t::kRobotsUnreadable) + t::kDetailOpen +
               (failure.cause ? describeFailure(*failure.cause) : std::string()) + t::kDetailClose;
    case FailureKind::TimedOut:
        // A positive time means a known limit ran out and is named; with zero, the library's
        // message is the only detail there is.
        if (failure.time.count() > 0) {
            return t::kTimeLimitPrefix + shownDuration(failure.time) + t::kTimeLimitSuffix;
        }
        return withDetail(t::kTimedOut, failure.libraryMessage);
    case FailureKind::HostGivenUp:
        return t::kHostGivenUpPrefix + std::to_string(failure.count) + t::kHostGivenUpSuffix;
    case FailureKind::SiteTimeSpent:
        return t::kSiteTimeSpentPrefix + shownDuration(failure.time) + t::kSiteTimeSpentSuffix;
    case FailureKind::SitemapUnreadable:
        return withDetail(t::kSitemapUnreadable, failure.libraryMessage);
    case FailureKind::SitemapCut:
        // A count above zero says the cut is told in addresses; otherwise it is told as a size.
        return t::kSitemapCutPrefix +
               (failure.count > 0 ? std::to_string(failure.count) + t::kSitemapCutAddresses
                                  : shownSize(failure.bytes)) +
               t::kSitemapCutSuffix;
    case FailureKind::SitemapsSpent:
        return t::kSitemapsSpentPrefix + std::to_string(failure.count) + t::kSitemapsSpentSuffix;
    case FailureKind::Empty:
        return {};
    case FailureKind::Connect:
        return withDetail(t::kConnect, failure.libraryMessage);
    case FailureKind::NameLookup:
        return withDetail(t::kNameLookup, failure.libraryMessage);
    case FailureKind::Tls:
        return withDetail(t::kTls, failure.libraryMessage);
    case FailureKind::RedirectRefused:
        return withDetail(t::kRedirectRefused, failure.libraryMessage);
    case FailureKind::Internal:
        return withDetail(t::kInternalFailure, failure.libraryMessage);
    case FailureKind::Other:
        // Nothing to tell: the failure of a page that was had, as a crawl's page carries it.
        if (failure.libraryMessage.empty()) {
            return {};
        }
        // Only Other with a library message leaves the switch here, for the general download
        // sentence below.
        break;
    }
    return withDetail(t::kDownloadFailed, failure.libraryMessage);
}

} // namespace lumeno

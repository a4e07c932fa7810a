#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace lumeno {

// Why a page was not had, from a closed set a program can tell apart. Front ends word each kind in
// their own language from the values that go with it.
enum class FailureKind {
    Connect,           // no connection could be made (refused, unreachable)
    NameLookup,        // the host name did not resolve
    HostName,          // the host name is no valid international name: IDNA refused `detail`
    Tls,               // the TLS handshake or the server's certificate failed
    CaFileMissing,     // the CA certificate file `detail` does not exist: https cannot be checked
    TimedOut,          // the page took longer than its time limit `time`, or (`time` zero) its connection did
    Stalled,           // the body came too slowly: fewer than `bytes` bytes within `time`
    HttpStatus,        // the server answered `httpStatus`; `detail` is its reason phrase, if any
    TooLarge,          // the page grew past the cap of `bytes` bytes
    Empty,             // the page arrived without a byte
    RedirectRefused,   // too many redirects, or one to a scheme other than http and https
    PrivateAddress,    // the address `detail` is not public and public ones alone were allowed
    Charset,           // the page's charset `detail` has no converter here
    Robots,            // the site's robots.txt forbids the page: it was not requested
    RobotsUnreadable,  // the site's robots.txt could not be read (`cause`): the crawl keeps off the site
    HostGivenUp,       // not requested: its host timed out `count` times in a row, and the crawl gave it up
    SiteTimeSpent,     // not requested: the start address's time budget `time` was spent
    SitemapUnreadable, // a sitemap that is none (neither sitemap XML nor a list of addresses), or whose
                       // reading broke off: `libraryMessage` is the parser's or zlib's words, if any
    SitemapCut,        // a sitemap longer than its cap, read up to `count` addresses (when `count` is not
                       // zero) or `bytes` bytes: the rest was left
    SitemapsSpent,     // a sitemap not read: the start address has read its `count` sitemap files
    Other,             // any other failure of the download: `libraryMessage` says what
    Internal,          // a fault of this program, not of the page: `libraryMessage` is the exception's text
};

// A page not had: its kind and the values its wording needs. `libraryMessage` is libcurl's (or
// another library's) own one-line description, where there is one.
struct FetchFailure {
    FailureKind kind = FailureKind::Other;
    long httpStatus = 0;
    std::string detail;
    std::string libraryMessage;
    std::uint64_t bytes = 0;
    std::chrono::milliseconds time{0};
    std::uint64_t count = 0;
    std::shared_ptr<const FetchFailure> cause;
};

// A byte count or a time as people read a limit: in the largest unit it is a whole number of.
enum class SizeUnit { Bytes, KiB, MiB };
struct WholeSize {
    std::uint64_t count = 0;
    SizeUnit unit = SizeUnit::Bytes;
};
constexpr WholeSize wholeSize(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = kKiB * kKiB;
    if (bytes != 0 && bytes % kMiB == 0) {
        return {bytes / kMiB, SizeUnit::MiB};
    }
    if (bytes != 0 && bytes % kKiB == 0) {
        return {bytes / kKiB, SizeUnit::KiB};
    }
    return {bytes, SizeUnit::Bytes};
}

enum class TimeUnit { Milliseconds, Seconds };
struct WholeTime {
    std::int64_t count = 0;
    TimeUnit unit = TimeUnit::Milliseconds;
};
constexpr WholeTime wholeTime(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) {
        return {time.count() / 1000, TimeUnit::Seconds};
    }
    return {time.count(), TimeUnit::Milliseconds};
}

// A page that arrived without a byte: the kind alone tells it.
inline FetchFailure emptyPageFailure() {
    FetchFailure failure;
    failure.kind = FailureKind::Empty;
    return failure;
}

// A fault of this program met while a page was had: worded as such, with its text as a detail.
inline FetchFailure internalFailure(std::string what) {
    FetchFailure failure;
    failure.kind = FailureKind::Internal;
    failure.libraryMessage = std::move(what);
    return failure;
}

// Other, in a library's words.
inline FetchFailure otherFailure(std::string libraryMessage) {
    FetchFailure failure;
    failure.libraryMessage = std::move(libraryMessage);
    return failure;
}

} // namespace lumeno

/*
 * Turns failure values into text: a fixed name for programs to read, and a sentence for people.
 * The sentences are built in two steps: inWords() picks the wording for the asked `Words`, then
 * filled() puts the values into its %s places. Sizes and durations are worded first by their own
 * helpers with the same `Words`, so that a sentence does not mix languages. Where a library left a
 * message, withDetail() sets it in parentheses after the sentence. Database failures take no
 * `Words` and are worded for the user alone.
 */
#include "failure_words.h"

#include <cerrno>
#include <cstring>

namespace lumeno {
namespace {

// The count is used twice: inWords() picks the plural form by it, and filled() writes its digits.
// Only bytes need this, since the unit signs KiB and MiB do not change with the number.
std::string shownSize(std::uint64_t bytes, Words words) {
    const WholeSize size = wholeSize(bytes);
    if (size.unit == SizeUnit::Bytes) {
        return filled(inWords(words, englishPlural("%s byte", "%s bytes"), size.count), {std::to_string(size.count)});
    }
    // Whatever is neither Bytes nor MiB is worded as KiB here, so a unit added to SizeUnit needs
    // its own branch.
    const char* pattern = size.unit == SizeUnit::MiB ? english("%s MiB") : english("%s KiB");
    return filled(inWords(words, pattern), {std::to_string(size.count)});
}

// Words the count in the unit wholeTime() chose; any unit but Seconds reads as ms.
std::string shownDuration(std::chrono::milliseconds duration, Words words) {
    const WholeTime time = wholeTime(duration);
    const char* pattern = time.unit == TimeUnit::Seconds ? english("%s s") : english("%s ms");
    return filled(inWords(words, pattern), {std::to_string(time.count)});
}

// Our sentence, with a library's own words (libcurl's, libidn2's, an exception's) after it as a
// detail where there are any: "cannot connect (Failed to connect to ...)". Never the sentence
// itself: a user reads a whole sentence in one language, and the detail is there to be searched for.
std::string withDetail(Words words, std::string sentence, std::string_view detail) {
    // Without a detail the sentence goes out as it is, with no empty parentheses after it.
    if (detail.empty()) {
        return sentence;
    }
    // TRANSLATORS: a sentence of ours (%1$s), then a library's own words in English (%2$s).
    return filled(inWords(words, english("%1$s (%2$s)")), {sentence, detail});
}

} // namespace

// The names are data, not prose: they are not translated, and changing one breaks whoever matches
// on it. Some differ from their enumerator, as "timeout" for TimedOut or "site-time" for
// SiteTimeSpent. They are string literals, so the pointer stays valid and is not to be freed.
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
    case FailureKind::SitemapUnreadable:
        return "sitemap-unreadable";
    case FailureKind::SitemapCut:
        return "sitemap-cut";
    case FailureKind::SitemapsSpent:
        return "sitemaps-spent";
    case FailureKind::Internal:
        return "internal";
    // Breaks out to the return below instead of using a default label, so that a compiler's switch
    // warning can still point at a new kind without a name.
    case FailureKind::Other:
        break;
    }
    return "other";
}

// Each kind reads its own fields of the failure: `bytes`, `time`, `count`, `detail`, `httpStatus`,
// `cause` or `libraryMessage`. Whoever builds a failure must set those its case uses, as a field
// left out is worded as it stands.
std::string failureMessage(const FetchFailure& failure, Words words) {
    switch (failure.kind) {
    case FailureKind::TooLarge:
        return filled(inWords(words, english("page larger than its cap of %s")), {shownSize(failure.bytes, words)});
    case FailureKind::Stalled:
        // Numbered places let a translation put the time before the size; the values must still be
        // given in this order, size first.
        return filled(inWords(words, english("stalled: less than %1$s in %2$s")),
                      {shownSize(failure.bytes, words), shownDuration(failure.time, words)});
    case FailureKind::PrivateAddress:
        return filled(inWords(words, english("refused to connect to the non-public address %s")), {failure.detail});
    case FailureKind::HttpStatus:
        // A response may come without a reason phrase (HTTP/2 has none): status 404 then reads
        // "HTTP 404", with no space left hanging at the end.
        if (failure.detail.empty()) {
            return filled(inWords(words, english("HTTP %s")), {std::to_string(failure.httpStatus)});
        }
        // TRANSLATORS: the status (%1$s) and the server's reason phrase in English (%2$s).
        return filled(inWords(words, english("HTTP %1$s %2$s")), {std::to_string(failure.httpStatus), failure.detail});
    case FailureKind::CaFileMissing:
        return filled(inWords(words, english("CA certificate file %s not found, https sites cannot be checked: "
                                             "install the ca-certificates package")),
                      {failure.detail});
    case FailureKind::Charset:
        return filled(inWords(words, english("no converter for the charset %s")), {failure.detail});
    case FailureKind::HostName:
        // Two texts go in at different places: `detail`, the host name, inside the sentence, and
        // the library's message after it.
        return withDetail(
            words,
            filled(inWords(words, english("the host name %s is no valid international domain name")), {failure.detail}),
            failure.libraryMessage);
    case FailureKind::Robots:
        return inWords(words, english("disallowed by robots.txt"));
    case FailureKind::RobotsUnreadable:
        // Words the failure behind this one by calling itself with the same `words`: a cause of
        // kind HttpStatus with status 503 and no detail gives "robots.txt unreadable (HTTP 503)".
        // `cause` may be null, so it is tested before it is followed.
        return filled(inWords(words, english("robots.txt unreadable (%s)")),
                      {failure.cause ? failureMessage(*failure.cause, words) : std::string()});
    case FailureKind::Empty:
        return inWords(words, english("empty page"));
    case FailureKind::Connect:
        return withDetail(words, inWords(words, english("cannot connect")), failure.libraryMessage);
    case FailureKind::NameLookup:
        return withDetail(words, inWords(words, english("host name not found")), failure.libraryMessage);
    case FailureKind::Tls:
        return withDetail(words, inWords(words, english("secure connection (TLS) failed")), failure.libraryMessage);
    case FailureKind::TimedOut:
        // A time above zero is the limit that ran out and is named in the sentence, without the
        // library's message. At zero no limit is known, and that message is the detail instead.
        if (failure.time.count() > 0) {
            return filled(inWords(words, english("not whole within its time limit of %s")),
                          {shownDuration(failure.time, words)});
        }
        return withDetail(words, inWords(words, english("timed out")), failure.libraryMessage);
    case FailureKind::HostGivenUp:
        return filled(inWords(words,
                              englishPlural("not requested: its host timed out %s time in a row and was given up",
                                            "not requested: its host timed out %s times in a row and was given up"),
                              failure.count),
                      {std::to_string(failure.count)});
    case FailureKind::SiteTimeSpent:
        return filled(inWords(words, english("not requested: the start address's time budget of %s was spent")),
                      {shownDuration(failure.time, words)});
    case FailureKind::SitemapUnreadable:
        return withDetail(words, inWords(words, english("unreadable as a sitemap")), failure.libraryMessage);
    case FailureKind::SitemapCut:
        // The cap is told in one of two measures: a count above zero means addresses, so 500 gives
        // "its cap of 500 addresses"; with a count of zero the cap is the size in `bytes`.
        if (failure.count > 0) {
            return filled(inWords(words,
                                  englishPlural("sitemap read up to its cap of %s address, the rest left",
                                                "sitemap read up to its cap of %s addresses, the rest left"),
                                  failure.count),
                          {std::to_string(failure.count)});
        }
        return filled(inWords(words, english("sitemap read up to its cap of %s, the rest left")),
                      {shownSize(failure.bytes, words)});
    case FailureKind::SitemapsSpent:
        return filled(inWords(words,
                              englishPlural("sitemap not read: the start address has read %s sitemap, its most",
                                            "sitemap not read: the start address has read %s sitemaps, its most"),
                              failure.count),
                      {std::to_string(failure.count)});
    case FailureKind::RedirectRefused:
        return withDetail(words, inWords(words, english("redirect refused")), failure.libraryMessage);
    case FailureKind::Internal:
        return withDetail(words, inWords(words, english("internal failure of this program")), failure.libraryMessage);
    case FailureKind::Other:
        break;
    }
    // Reached by Other, and by a value that matches no case, so every failure gets a sentence.
    return withDetail(words, inWords(words, english("download failed")), failure.libraryMessage);
}

// The library's message is added only for Damaged and Other, whose own sentences say little; the
// other kinds are told in full by their sentence or by the system's.
std::string databaseFailureMessage(const DatabaseFailure& failure) {
    using Kind = DatabaseFailure::Kind;
    switch (failure.kind) {
    case Kind::NotADatabase:
        return translated(english("it is no SQLite database"));
    case Kind::Damaged:
        return withDetail(Words::User, translated(english("the database is damaged")), failure.libraryMessage);
    case Kind::Locked:
        return translated(english("another program holds the database locked"));
    case Kind::ReadOnly:
        return translated(english("the database may be read but not written"));
    case Kind::Full:
        // Uses the system's text for a full disk whatever `systemError` holds. The returned
        // std::string copies it, which matters because a later strerror() call may overwrite the
        // buffer.
        return std::strerror(ENOSPC);
    case Kind::System:
        // Here the number is the whole message, so a failure of kind System must carry the errno
        // of the call that failed.
        return std::strerror(failure.systemError);
    case Kind::Other:
        break;
    }
    return withDetail(Words::User, translated(english("the database failed")), failure.libraryMessage);
}

} // namespace lumeno

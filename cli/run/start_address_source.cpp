/*
 * Turns the command line's arguments and an input file or standard input into one sequence of
 * start addresses. The constructor opens the input and, where it can, counts it; next() then gives
 * the addresses of handOutFirst(), the arguments and the input's lines, in that order. Arguments
 * and lines are trimmed, checked by isWebAddress() and compared with those handed out before; what
 * is refused or repeated is passed over. next() moves its positions without a lock of its own, so
 * its callers must take turns.
 */
#include "start_address_source.h"

#include "address_completion.h"
#include "ascii.h"
#include "printable.h"
#include "run_texts.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {
namespace {

bool isSkipped(std::string_view line) {
    // Expects a trimmed line: with its blanks left, "  # note" would not be skipped.
    return line.empty() || line.front() == '#';
}

// A list saved by a Windows editor starts with UTF-8's byte-order mark, which is no part of its
// first address.
std::string_view withoutByteOrderMark(std::string_view firstLine) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (firstLine.starts_with(kByteOrderMark)) {
        firstLine.remove_prefix(kByteOrderMark.size());
    }
    return firstLine;
}

// The scheme an address is written with, when it names one: "ftp" of "ftp://host/", "mailto" of
// "mailto:x@y.example", "file" of "file:///etc/passwd". Not "host" of "host:8080/": a colon after a
// host is followed by a port.
std::optional<std::string_view> namedScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == 0 || colon == std::string_view::npos || !ascii::isAlpha(address.front())) {
        return std::nullopt;
    }
    const std::string_view scheme = address.substr(0, colon);
    const bool schemeCharacters = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return ascii::isAlphanumeric(c) || c == '+' || c == '-' || c == '.';
    });
    const std::string_view rest = address.substr(colon + 1);
    const std::size_t portEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const bool port = portEnd > 0 && std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(portEnd),
                                                 [](char c) { return ascii::isDigit(c); });
    if (!schemeCharacters || (port && !rest.starts_with("//"))) {
        return std::nullopt;
    }
    return scheme;
}

// The lines of a regular file that will be start addresses, counted once before the run for its
// progress line; a pipe is not counted (it would have to be read twice).
std::optional<std::size_t> countedLines(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    // Opening through /proc gives a file position of its own. A dup() would share it, and after
    // the count the real reader would start at the end of the file.
    const int copy = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (copy < 0) {
        return std::nullopt;
    }
    LineReader reader(copy);
    std::size_t count = 0;
    for (bool first = true; const auto line = reader.next(); first = false) {
        const std::string_view text = first ? withoutByteOrderMark(*line) : *line;
        count += isSkipped(ascii::trimmedSpaces(text)) ? 0 : 1;
    }
    close(copy);
    return count;
}

struct UrlCleanup {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};

} // namespace

bool isWebAddress(std::string_view text) {
    for (const char c : text) {
        // Refuses spaces, control bytes and DEL. The cast matters where char is signed: a byte of
        // a UTF-8 name, such as 0xC3, would be negative and refused as well.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    // Another scheme would be taken for a host name ("http://file:///etc/passwd") and looked up.
    if (const auto scheme = namedScheme(text);
        scheme && !ascii::equalsIgnoringCase(*scheme, "http") && !ascii::equalsIgnoringCase(*scheme, "https")) {
        return false;
    }
    // libcurl only parses here, nothing is sent. With no flags it refuses a URL without a scheme,
    // so the address is completed first.
    const std::string completed = withTrailingSlash(withSchemePrefix(text));
    const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    return url && curl_url_set(url.get(), CURLUPART_URL, completed.c_str(), 0) == CURLUE_OK;
}

StartAddressSource::StartAddressSource(std::vector<std::string> arguments, const std::string& inputPath,
                                       Report reportSkipped, ReportRepeat reportRepeated)
    : arguments_(std::move(arguments))
    , reportSkipped_(std::move(reportSkipped))
    , reportRepeated_(std::move(reportRepeated)) {
    count_ = arguments_.size();
    if (inputPath.empty()) {
        return;
    }
    if (inputPath == "-") {
        inputFd_ = STDIN_FILENO;
        inputName_ = translated(run_texts::kStandardInput);
    } else {
        inputFd_ = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (inputFd_ < 0) {
            throw std::system_error(errno, std::generic_category(), inputPath);
        }
        ownsInput_ = true;
        inputName_ = inputPath;
    }
    const auto lines = countedLines(inputFd_);
    // A total only when both parts are known: 3 arguments and a file of 37 addresses give 40, a
    // pipe gives none.
    count_ = lines ? std::optional(*count_ + *lines) : std::nullopt;
    reader_ = std::make_unique<LineReader>(inputFd_);
}

StartAddressSource::~StartAddressSource() {
    if (ownsInput_) {
        close(inputFd_);
    }
}

void StartAddressSource::handOutFirst(std::vector<std::string> addresses) {
    first_ = std::move(addresses);
    nextFirst_ = 0;
}

std::optional<std::string> StartAddressSource::next() {
    // These go out as they are: not trimmed, checked or noted for isRepeat(), and with no place in
    // where_.
    if (nextFirst_ < first_.size()) {
        where_.clear();
        return first_[nextFirst_++];
    }
    while (nextArgument_ < arguments_.size()) {
        const std::string& argument = arguments_[nextArgument_++];
        const std::string_view address = ascii::trimmedSpaces(argument);
        // An empty one goes to its task, whose failure says so.
        if (address.empty() || isWebAddress(address)) {
            const std::string where = filled(translated(run_texts::kArgument), {std::to_string(nextArgument_)});
            if (isRepeat(address)) {
                reportRepeat(where, address);
                continue;
            }
            where_ = where;
            return std::string(address);
        }
        reportNotAnAddress(std::string(run_texts::kProgramName) + ": ", address);
    }
    if (!reader_) {
        return std::nullopt;
    }
    while (const auto line = reader_->next()) {
        // Counts blank and comment lines too, so that the number is the line's own in the input.
        ++lineNumber_;
        const std::string_view address =
            ascii::trimmedSpaces(lineNumber_ == 1 ? withoutByteOrderMark(*line) : std::string_view(*line));
        if (isSkipped(address)) {
            continue;
        }
        if (isWebAddress(address)) {
            std::string where = inputName_ + ":" + std::to_string(lineNumber_);
            if (isRepeat(address)) {
                reportRepeat(where, address);
                continue;
            }
            where_ = std::move(where);
            return std::string(address);
        }
        reportNotAnAddress(std::string(run_texts::kProgramName) + ": " + inputName_ + ":" +
                               std::to_string(lineNumber_) + ": ",
                           address);
    }
    return std::nullopt;
}

void StartAddressSource::reportNotAnAddress(const std::string& where, std::string_view address) {
    skippedLines_ = true;
    reportSkipped_(where + filled(translated(run_texts::kNotAnAddress), {printable(address)}));
}

bool StartAddressSource::isRepeat(std::string_view address) {
    const std::string completed = withTrailingSlash(withSchemePrefix(address));
    // Notes the address as well as testing it, so it must be asked once for each, and only for one
    // about to be handed out. The completed form is compared, by its hash: spellings that complete
    // to the same text are one address.
    return !handedOut_.insert(std::hash<std::string_view>{}(completed)).second;
}

void StartAddressSource::reportRepeat(const std::string& where, std::string_view address) {
    if (reportRepeated_) {
        reportRepeated_(where, address);
    }
}

// Reaches the reader alone: without an input it does nothing, and StartAddressRuns looks at its
// own flag before it calls next().
void StartAddressSource::stop() noexcept {
    if (reader_) {
        reader_->stop();
    }
}

// next() gives no reason when it ends, so the reader's error is asked for here; 0 when there is no
// input.
int StartAddressSource::readError() const {
    return reader_ ? reader_->error() : 0;
}

} // namespace lumeno

#include "start_address_source.h"

#include "address_completion.h"
#include "ascii.h"
#include "run_texts.h"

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
    return line.empty() || line.front() == '#';
}

// The lines of a regular file that will be start addresses, counted once before the run for its
// progress line; a pipe is not counted (it would have to be read twice).
std::optional<std::size_t> countedLines(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const int copy = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (copy < 0) {
        return std::nullopt;
    }
    LineReader reader(copy);
    std::size_t count = 0;
    while (const auto line = reader.next()) {
        count += isSkipped(ascii::trimmedSpaces(*line)) ? 0 : 1;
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
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    const std::string completed = withTrailingSlash(withSchemePrefix(text));
    const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    return url && curl_url_set(url.get(), CURLUPART_URL, completed.c_str(), 0) == CURLUE_OK;
}

StartAddressSource::StartAddressSource(std::vector<std::string> arguments, const std::string& inputPath,
                                       Report reportSkipped)
    : arguments_(std::move(arguments))
    , reportSkipped_(std::move(reportSkipped)) {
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
    count_ = lines ? std::optional(*count_ + *lines) : std::nullopt;
    reader_ = std::make_unique<LineReader>(inputFd_);
}

StartAddressSource::~StartAddressSource() {
    if (ownsInput_) {
        close(inputFd_);
    }
}

std::optional<std::string> StartAddressSource::next() {
    if (nextArgument_ < arguments_.size()) {
        return std::move(arguments_[nextArgument_++]);
    }
    if (!reader_) {
        return std::nullopt;
    }
    while (const auto line = reader_->next()) {
        ++lineNumber_;
        const std::string_view address = ascii::trimmedSpaces(*line);
        if (isSkipped(address)) {
            continue;
        }
        if (isWebAddress(address)) {
            return std::string(address);
        }
        skippedLines_ = true;
        reportSkipped_(std::string(run_texts::kProgramName) + ": " + inputName_ + ":" + std::to_string(lineNumber_) +
                       ": " + filled(translated(run_texts::kNotAnAddress), {address.substr(0, 200)}));
    }
    return std::nullopt;
}

void StartAddressSource::stop() noexcept {
    if (reader_) {
        reader_->stop();
    }
}

int StartAddressSource::readError() const {
    return reader_ ? reader_->error() : 0;
}

} // namespace lumeno

#include "page_transfer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace lumeno {

namespace {

// libcurl aborts a transfer when a callback returns fewer bytes than it was handed.
constexpr std::size_t kAbort = 0;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::size_t PageTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto& transfer = *static_cast<PageTransfer*>(self);
    const std::size_t length = size * count;
    try {
        transfer.appendBody(data, length);
    } catch (...) {
        transfer.callbackFailure_ = std::current_exception();
        return kAbort;
    }
    return transfer.capReached_ ? kAbort : length;
}

std::size_t PageTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto& transfer = *static_cast<PageTransfer*>(self);
    const std::size_t length = size * count;
    try {
        transfer.readHeaderLine(data, length);
    } catch (...) {
        transfer.callbackFailure_ = std::current_exception();
        return kAbort;
    }
    return length;
}

void PageTransfer::rethrowCallbackFailure() const {
    if (callbackFailure_) {
        std::rethrow_exception(callbackFailure_);
    }
}

void PageTransfer::appendBody(const char* data, std::size_t length) {
    receivedBytes_ += length;
    if (length > maxBodyBytes_ - body_.size()) {
        capReached_ = true;
        return;
    }
    body_.append(data, length);
}

// A page announced with its length is received into one buffer of that size (up to the cap), not
// into one that doubles its way there: a 64 MiB page would otherwise be copied several times over
// and touch twice its size. A compressed body announces less than it decodes to; it grows from there.
void PageTransfer::reserveForContentLength(std::string_view line) {
    constexpr std::string_view kName = "content-length:";
    const bool named = line.size() > kName.size() &&
                       std::equal(kName.begin(), kName.end(), line.begin(),
                                  [](char expected, char actual) { return (actual | 0x20) == expected; });
    if (!named) {
        return;
    }
    const std::string_view value = trimmed(line.substr(kName.size()));
    std::size_t announced = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), announced);
    if (error == std::errc() && end == value.data() + value.size()) {
        body_.reserve(std::min(announced, maxBodyBytes_));
    }
}

// libcurl hands over the headers of every response, those of redirects and of "100 Continue"
// included, one line per call. Each status line starts a new response, so the phrase kept is the
// one of the final response. HTTP/2 has no reason phrase; the phrase then stays empty.
void PageTransfer::readHeaderLine(const char* data, std::size_t length) {
    receivedBytes_ += length;
    const std::string_view line(data, length);
    reserveForContentLength(line);
    if (!line.starts_with("HTTP/")) {
        return;
    }
    // "HTTP/1.1 404 Not Found": the phrase follows the second space.
    const auto codeStart = line.find(' ');
    const auto phraseStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
    reasonPhrase_ =
        phraseStart == std::string_view::npos ? std::string() : std::string(trimmed(line.substr(phraseStart)));
}

} // namespace lumeno

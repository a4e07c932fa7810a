#include "page_transfer.h"

#include "ascii.h"
#include "large_block_allocator.h"
#include "not_a_page.h"

#include <algorithm>
#include <string_view>

namespace lumeno {

namespace {

// libcurl aborts a transfer when a callback returns fewer bytes than it was handed.
constexpr std::size_t kAbort = 0;

} // namespace

std::size_t PageTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto& transfer = *static_cast<PageTransfer*>(self);
    const std::size_t length = size * count;
    try {
        if (!transfer.headersRead_) {
            transfer.readFinalHeaders();
        }
        if (!transfer.skippedAsNotAPage_ && !transfer.capReached_) {
            transfer.appendBody(data, length);
        }
    } catch (...) {
        transfer.callbackFailure_ = std::current_exception();
        return kAbort;
    }
    return transfer.capReached_ || transfer.skippedAsNotAPage_ ? kAbort : length;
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
        if (keepBeginning_) {
            body_.append(data, maxBodyBytes_ - body_.size());
        }
        return;
    }
    body_.append(data, length);
}

// libcurl skips the bodies of the redirects it follows, so the first body bytes belong to the final
// response, whose headers are all in by then.
void PageTransfer::readFinalHeaders() {
    headersRead_ = true;
    if (skipNonPages_ && easy_->info<long>(CURLINFO_RESPONSE_CODE) < 400) {
        const char* contentType = easy_->info<const char*>(CURLINFO_CONTENT_TYPE);
        if (contentType != nullptr && isNotAPage(contentType)) {
            skippedAsNotAPage_ = true;
            return;
        }
    }
    // A body announced over the cap is refused before any of it is kept. Not with libcurl's
    // CURLOPT_MAXFILESIZE: that fires at the Content-Length line, before a later Content-Type could
    // say that the response is no page at all.
    const auto announced = easy_->info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
    if (announced > 0 && static_cast<std::size_t>(announced) > maxBodyBytes_ && !keepBeginning_) {
        capReached_ = true;
        return;
    }
    // A page announced with its length is received into one buffer of that size, not into one that
    // doubles its way there: a 64 MiB page would otherwise be copied several times over and touch
    // twice its size. A compressed body announces less than it decodes to; it grows from there.
    if (announced > 0) {
        body_.reserve(std::min(static_cast<std::size_t>(announced), maxBodyBytes_));
        large_blocks::adviseHugePages(body_.data(), body_.capacity());
    }
}

// libcurl hands over the headers of every response, those of redirects and of "100 Continue"
// included, one line per call. Each status line starts a new response, so the phrase kept is the
// one of the final response. HTTP/2 has no reason phrase; the phrase then stays empty.
void PageTransfer::readHeaderLine(const char* data, std::size_t length) {
    const std::string_view line(data, length);
    if (!line.starts_with("HTTP/")) {
        return;
    }
    // "HTTP/1.1 404 Not Found": the phrase follows the second space.
    const auto codeStart = line.find(' ');
    const auto phraseStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
    reasonPhrase_ = phraseStart == std::string_view::npos ? std::string()
                                                          : std::string(ascii::trimmedSpaces(line.substr(phraseStart)));
}

} // namespace lumeno

#pragma once

#include "curl_handles.h"

#include <cstddef>
#include <exception>
#include <string>

namespace lumeno {

// What libcurl's callbacks collect during one download: the body, the reason phrase of the final
// response, and the body's bytes received so far (for the stall rule, which counts no header: the
// headers of a redirect followed by silence must not buy the silence another period). The callbacks never let an
// exception into libcurl: they keep it and return a count libcurl takes as an error, so the transfer aborts cleanly and
// the caller rethrows the exception afterwards.
class PageTransfer {
public:
    // `easy` runs the transfer; it is asked about the final response once its headers are in. With
    // `skipNonPages`, a successful response announced as no page (isNotAPage) is abandoned there.
    // With `keepBeginning`, a body past the cap is cut there and its beginning kept (a file read
    // up to a cap); otherwise none of it is kept.
    PageTransfer(const curl::Easy& easy, std::size_t maxBodyBytes, bool skipNonPages, bool keepBeginning = false)
        : easy_(&easy)
        , maxBodyBytes_(maxBodyBytes)
        , skipNonPages_(skipNonPages)
        , keepBeginning_(keepBeginning) {}

    // CURLOPT_WRITEFUNCTION with this object as CURLOPT_WRITEDATA.
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) noexcept;
    // CURLOPT_HEADERFUNCTION with this object as CURLOPT_HEADERDATA.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept;

    // The body, handed over: the transfer keeps none of it.
    std::string takeBody() { return std::move(body_); }
    std::size_t bodyBytes() const { return body_.size(); }
    const std::string& reasonPhrase() const { return reasonPhrase_; }
    std::size_t receivedBytes() const { return receivedBytes_; }
    // The body grew past the cap and the transfer was aborted for it.
    bool capReached() const { return capReached_; }
    // The response was abandoned after its headers because it announced no page.
    bool skippedAsNotAPage() const { return skippedAsNotAPage_; }
    // Rethrows what a callback caught, if anything.
    void rethrowCallbackFailure() const;

private:
    void appendBody(const char* data, std::size_t length);
    void readFinalHeaders();
    void readHeaderLine(const char* data, std::size_t length);

    const curl::Easy* easy_;
    std::size_t maxBodyBytes_;
    bool skipNonPages_;
    bool keepBeginning_;
    std::string body_;
    std::string reasonPhrase_;
    std::size_t receivedBytes_ = 0;
    bool headersRead_ = false;
    bool capReached_ = false;
    bool skippedAsNotAPage_ = false;
    std::exception_ptr callbackFailure_;
};

} // namespace lumeno

#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace lumeno {

// What libcurl's callbacks collect during one download: the body, the reason phrase of the final
// response, and the bytes received so far (for the stall rule). The callbacks never let an exception
// into libcurl: they keep it and return a count libcurl takes as an error, so the transfer aborts
// cleanly and the caller rethrows the exception afterwards.
class PageTransfer {
public:
    explicit PageTransfer(std::size_t maxBodyBytes)
        : maxBodyBytes_(maxBodyBytes) {}

    // CURLOPT_WRITEFUNCTION with this object as CURLOPT_WRITEDATA.
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) noexcept;
    // CURLOPT_HEADERFUNCTION with this object as CURLOPT_HEADERDATA.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept;

    // The body, handed over: the transfer keeps none of it.
    std::string takeBody() { return std::move(body_); }
    const std::string& reasonPhrase() const { return reasonPhrase_; }
    std::size_t receivedBytes() const { return receivedBytes_; }
    // The body grew past the cap and the transfer was aborted for it.
    bool capReached() const { return capReached_; }
    // Rethrows what a callback caught, if anything.
    void rethrowCallbackFailure() const;

private:
    void appendBody(const char* data, std::size_t length);
    void readHeaderLine(const char* data, std::size_t length);
    void reserveForContentLength(std::string_view line);

    std::size_t maxBodyBytes_;
    std::string body_;
    std::string reasonPhrase_;
    std::size_t receivedBytes_ = 0;
    bool capReached_ = false;
    std::exception_ptr callbackFailure_;
};

} // namespace lumeno

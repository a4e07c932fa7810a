#pragma once

#include <memory>

#include <curl/curl.h>

namespace lumeno::curl {

// One easy handle, owned. An option libcurl refuses throws std::runtime_error: every option set
// here is one the program relies on, and a protocol limit that silently failed to apply would let a
// page make the tool speak protocols it must not.
class Easy {
public:
    Easy();

    CURL* get() const noexcept { return handle_.get(); }

    template <typename Value> void setOption(CURLoption option, Value value) {
        check(curl_easy_setopt(handle_.get(), option, value));
    }

    // A value about the last transfer; `Value` is the type libcurl documents for `what`.
    template <typename Value> Value info(CURLINFO what) const {
        Value value{};
        check(curl_easy_getinfo(handle_.get(), what, &value));
        return value;
    }

private:
    static void check(CURLcode code);

    struct Cleanup {
        void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
    };
    std::unique_ptr<CURL, Cleanup> handle_;
};

// One multi handle, owned. It holds the connection cache, so it lives as long as the easy handle
// it drives: consecutive pages on one host then share a connection.
class Multi {
public:
    Multi();

    CURLM* get() const noexcept { return handle_.get(); }

    // Does whatever work is ready; returns the number of transfers still running.
    int perform();
    // Waits until a socket is ready or `timeoutMs` has passed.
    void poll(int timeoutMs);
    // The result of the transfer that has just finished.
    CURLcode finishedResult();

private:
    struct Cleanup {
        void operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
    };
    std::unique_ptr<CURLM, Cleanup> handle_;
};

// Attaches an easy handle to a multi handle for one transfer. Detaching on every way out, a cancel
// included, aborts a transfer still in progress and frees the handle for the next one.
class Attachment {
public:
    Attachment(Multi& multi, Easy& easy);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    Attachment(Attachment&&) = delete;
    Attachment& operator=(Attachment&&) = delete;

private:
    Multi& multi_;
    Easy& easy_;
};

} // namespace lumeno::curl

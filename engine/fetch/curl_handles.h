#pragma once

#include <memory>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>

namespace lumeno::curl {

// What libcurl refused, in its own words ("libcurl: ..."). The handles know nothing of their users:
// what a refusal means for a download, the download decides.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One easy handle, owned. An option libcurl refuses throws Error: every option set here is one the
// program relies on, and a protocol limit that silently failed to apply would let a page make the
// tool speak protocols it must not.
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

// One multi handle, owned, driven by the sockets it asks to be watched (curl_multi_socket_action).
// It holds the connection cache, so connections outlive the transfers that opened them: later pages
// on a host reuse them, whichever easy handle asks. Refusals throw Error, as Easy's do.
class Multi {
public:
    Multi();

    CURLM* get() const noexcept { return handle_.get(); }

    template <typename Value> void setOption(CURLMoption option, Value value) {
        check(curl_multi_setopt(handle_.get(), option, value));
    }

    void add(const Easy& easy);
    // Aborts the transfer if it is still running; its connection is closed rather than reused.
    void remove(const Easy& easy) noexcept;
    // Does the work that `socket` is ready for (`events`: CURL_CSELECT_IN, _OUT, _ERR), or with
    // CURL_SOCKET_TIMEOUT the work whose time has come.
    void socketAction(curl_socket_t socket, int events) noexcept;

    struct Finished {
        CURL* easy;
        CURLcode result;
    };
    // A transfer that has ended since the last call, if any.
    std::optional<Finished> nextFinished() noexcept;

private:
    static void check(CURLMcode code);

    struct Cleanup {
        void operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
    };
    std::unique_ptr<CURLM, Cleanup> handle_;
};

} // namespace lumeno::curl

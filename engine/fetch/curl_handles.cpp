#include "curl_handles.h"

#include <string>

namespace lumeno::curl {

namespace {

// libcurl wants one global initialisation before any handle exists. A function-local static runs
// it exactly once, whichever thread creates the first handle.
void initialiseOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw Error(std::string("libcurl: ") + curl_easy_strerror(result));
    }
}

} // namespace

Easy::Easy() {
    initialiseOnce();
    handle_.reset(curl_easy_init());
    if (!handle_) {
        throw Error("libcurl: could not create a transfer handle");
    }
}

void Easy::check(CURLcode code) {
    if (code != CURLE_OK) {
        throw Error(std::string("libcurl: ") + curl_easy_strerror(code));
    }
}

Multi::Multi() {
    initialiseOnce();
    handle_.reset(curl_multi_init());
    if (!handle_) {
        throw Error("libcurl: could not create a multi handle");
    }
}

void Multi::check(CURLMcode code) {
    if (code != CURLM_OK) {
        throw Error(std::string("libcurl: ") + curl_multi_strerror(code));
    }
}

void Multi::add(const Easy& easy) {
    check(curl_multi_add_handle(handle_.get(), easy.get()));
}

void Multi::remove(const Easy& easy) noexcept {
    curl_multi_remove_handle(handle_.get(), easy.get());
}

// Its one failure that is not a fault of the program, a socket libcurl has closed meanwhile
// (CURLM_BAD_SOCKET), needs nothing done; the transfers' own failures arrive through nextFinished().
void Multi::socketAction(curl_socket_t socket, int events) noexcept {
    int running = 0;
    curl_multi_socket_action(handle_.get(), socket, events, &running);
}

std::optional<Multi::Finished> Multi::nextFinished() noexcept {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(handle_.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) {
            return Finished{message->easy_handle, message->data.result};
        }
    }
    return std::nullopt;
}

} // namespace lumeno::curl

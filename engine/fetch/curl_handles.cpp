#include "curl_handles.h"

#include "page_fetch.h"

#include <stdexcept>
#include <string>

namespace lumeno::curl {

namespace {

// libcurl wants one global initialisation before any handle exists. A function-local static runs
// it exactly once, whichever thread creates the first handle.
void initialiseOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(result));
    }
}

} // namespace

Easy::Easy() {
    initialiseOnce();
    handle_.reset(curl_easy_init());
    if (!handle_) {
        throw std::runtime_error("libcurl: could not create a transfer handle");
    }
}

void Easy::check(CURLcode code) {
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(code));
    }
}

Multi::Multi() {
    initialiseOnce();
    handle_.reset(curl_multi_init());
    if (!handle_) {
        throw std::runtime_error("libcurl: could not create a multi handle");
    }
}

void Multi::check(CURLMcode code) {
    if (code != CURLM_OK) {
        FetchFailure failure;
        failure.libraryMessage = std::string("libcurl: ") + curl_multi_strerror(code);
        throw FetchError(std::move(failure));
    }
}

void Multi::add(const Easy& easy) {
    check(curl_multi_add_handle(handle_.get(), easy.get()));
}

void Multi::remove(const Easy& easy) noexcept {
    curl_multi_remove_handle(handle_.get(), easy.get());
}

void Multi::perform() {
    int running = 0;
    check(curl_multi_perform(handle_.get(), &running));
}

void Multi::poll(int timeoutMs) {
    check(curl_multi_poll(handle_.get(), nullptr, 0, timeoutMs, nullptr));
}

void Multi::wakeup() noexcept {
    curl_multi_wakeup(handle_.get());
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

#pragma once

#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

// libcurl's URL handle and the texts it hands out, owned. Only the sources that parse addresses with
// libcurl include this; no engine interface shows a curl type.
namespace lumeno::curlu {

struct UrlCleanup {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlCleanup>;

struct TextCleanup {
    void operator()(char* text) const noexcept { curl_free(text); }
};
using Text = std::unique_ptr<char, TextCleanup>;

// The `part` of `url`, or nothing when libcurl has none to give.
inline std::optional<std::string> get(const Url& url, CURLUPart part, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url.get(), part, &text, flags) != CURLUE_OK) {
        return std::nullopt;
    }
    const Text owned(text);
    return std::string(text);
}

} // namespace lumeno::curlu

/*
 * Reduces an address to a lowered key through libcurl's URL parser, so addresses differing only in
 * path or query share it.
 */
#include "host_key.h"

#include "ascii.h"

#include <memory>

#include <curl/curl.h>

namespace lumeno {
namespace {

struct UrlCleanup {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct TextCleanup {
    void operator()(char* text) const noexcept { curl_free(text); }
};

// CURLU_DEFAULT_PORT supplies the scheme's port when the address names none, 443 for https; a part
// libcurl cannot give comes back empty.
std::string urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        return {};
    }
    // The owner frees libcurl's text even if copying it throws.
    const std::unique_ptr<char, TextCleanup> owned(text);
    return owned.get();
}

} // namespace

std::string hostKey(const std::string& address) {
    const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return address;
    }
    return ascii::lowered(urlPart(url.get(), CURLUPART_SCHEME) + "://" + urlPart(url.get(), CURLUPART_HOST) + ":" +
                          urlPart(url.get(), CURLUPART_PORT));
}

} // namespace lumeno

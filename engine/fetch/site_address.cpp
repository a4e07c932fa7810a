/*
 * Takes addresses apart with libcurl's own parser, with a fallback for those it refuses.
 */
#include "site_address.h"

#include "ascii.h"
#include "curl_url.h"

namespace lumeno {
namespace {

curlu::Url parsed(const std::string& address) {
    curlu::Url url(curl_url());
    // A failed allocation and a refused address both end as null.
    if (url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        url.reset();
    }
    return url;
}

} // namespace

std::string originOf(const std::string& address) {
    const curlu::Url url = parsed(address);
    if (!url) {
        return address;
    }
    // The scheme's default port is filled in, so A.example and a.example:80 over http match.
    return ascii::lowered(curlu::get(url, CURLUPART_SCHEME).value_or("") + "://" +
                          curlu::get(url, CURLUPART_HOST).value_or("") + ":" +
                          curlu::get(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or(""));
}

std::string pathAndQueryOf(const std::string& address) {
    const curlu::Url url = parsed(address);
    if (!url) {
        return "/";
    }
    std::string path = curlu::get(url, CURLUPART_PATH).value_or("/");
    // libcurl gives the query without its question mark; the fragment is left out: /a?x=1#top
    // becomes /a?x=1.
    if (const auto query = curlu::get(url, CURLUPART_QUERY)) {
        path += '?';
        path += *query;
    }
    return path;
}

} // namespace lumeno

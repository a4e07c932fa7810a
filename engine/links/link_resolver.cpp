#include "link_resolver.h"

#include "ascii.h"
#include "curl_url.h"

#include <algorithm>

namespace lumeno {
namespace {

using curlu::Url;

// Cleans a link as browsers do before parsing it: leading and trailing controls and spaces go,
// tabs and line breaks inside go, and "\" means "/".
std::string cleaned(std::string_view link) {
    const auto isControlOrSpace = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!link.empty() && isControlOrSpace(link.front())) {
        link.remove_prefix(1);
    }
    while (!link.empty() && isControlOrSpace(link.back())) {
        link.remove_suffix(1);
    }
    std::string result;
    result.reserve(link.size());
    for (const char c : link) {
        if (c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        result += c == '\\' ? '/' : c;
    }
    return result;
}

// The scheme of an absolute link in lower case ("" for a relative one): letters, digits, "+", "-"
// and "." before the first ":", beginning with a letter.
std::string schemeOf(std::string_view link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0 || !ascii::isAlpha(link[0])) {
        return {};
    }
    const std::string_view scheme = link.substr(0, colon);
    const bool wellFormed = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return ascii::isAlpha(c) || ascii::isDigit(c) || c == '+' || c == '-' || c == '.';
    });
    if (!wellFormed) {
        return {};
    }
    return ascii::lowered(scheme);
}

} // namespace

struct LinkResolver::Base {
    Url url;
};

LinkResolver::LinkResolver(const std::string& baseAddress)
    : base_(std::make_unique<Base>(Base{Url(curl_url())})) {
    // The base gets the same cleaning as a link: a "\" typed into the address means "/" here too.
    CURLU* const url = base_->url.get();
    if (url != nullptr &&
        curl_url_set(url, CURLUPART_URL, cleaned(baseAddress).c_str(), CURLU_URLENCODE) != CURLUE_OK) {
        base_->url.reset(curl_url()); // an unusable base still lets absolute links through
        return;
    }
    // The base's own fragment is no part of the page: libcurl would put a "?query" link after it.
    if (url != nullptr) {
        curl_url_set(url, CURLUPART_FRAGMENT, nullptr, 0);
    }
}

LinkResolver::~LinkResolver() = default;
LinkResolver::LinkResolver(LinkResolver&&) noexcept = default;
LinkResolver& LinkResolver::operator=(LinkResolver&&) noexcept = default;

std::optional<std::string> LinkResolver::resolve(std::string_view link) const {
    const std::string target = cleaned(link);
    const std::string scheme = schemeOf(target);
    if (!scheme.empty() && scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    const Url url(base_ && base_->url ? curl_url_dup(base_->url.get()) : curl_url());
    if (!url) {
        return std::nullopt;
    }
    // An empty link or a fragment alone names the base page itself, query and all, as in browsers;
    // libcurl would resolve them like a relative path, to the base's folder.
    const bool namesTheBase = target.empty() || target.front() == '#';
    if (!namesTheBase && (curl_url_set(url.get(), CURLUPART_URL, target.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
                          curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)) {
        return std::nullopt;
    }
    // A relative link takes the base's scheme, which need not be http or https either.
    const auto resolvedScheme = curlu::get(url, CURLUPART_SCHEME);
    if (!resolvedScheme || (*resolvedScheme != "http" && *resolvedScheme != "https")) {
        return std::nullopt;
    }
    const auto host = curlu::get(url, CURLUPART_HOST);
    if (!host || curl_url_set(url.get(), CURLUPART_HOST, ascii::lowered(*host).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    return curlu::get(url, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
}

std::optional<std::string> hostNameOf(const std::string& address) {
    const Url url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto host = curlu::get(url, CURLUPART_HOST);
    if (!host) {
        return std::nullopt;
    }
    return ascii::lowered(*host);
}

} // namespace lumeno

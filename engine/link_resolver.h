#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace lumeno {

// Turns link targets into absolute page addresses the way a browser resolves them against the
// page they stand in (RFC 3986, by libcurl's URL parser).
class LinkResolver {
public:
    explicit LinkResolver(const std::string& baseAddress);

    // The absolute address of `link` (an attribute value with its character references decoded)
    // without its fragment, scheme and host in lower case; nullopt when it is no http or https page
    // (mailto:, javascript:, ftp: ...) or cannot be resolved.
    std::optional<std::string> resolve(std::string_view link) const;

private:
    struct UrlDeleter {
        void operator()(CURLU* url) const { curl_url_cleanup(url); }
    };
    using Url = std::unique_ptr<CURLU, UrlDeleter>;

    Url base_;
};

} // namespace lumeno

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// Turns link targets into absolute page addresses the way a browser resolves them against the
// page they stand in (RFC 3986, by libcurl's URL parser).
class LinkResolver {
public:
    explicit LinkResolver(const std::string& baseAddress);
    ~LinkResolver();
    LinkResolver(LinkResolver&& other) noexcept;
    LinkResolver& operator=(LinkResolver&& other) noexcept;
    LinkResolver(const LinkResolver&) = delete;
    LinkResolver& operator=(const LinkResolver&) = delete;

    // The absolute address of `link` (an attribute value with its character references decoded)
    // without its fragment, scheme and host in lower case, and without the scheme's default port, so
    // that one page has one spelling; nullopt when it is no http or https page (mailto:, javascript:,
    // ftp: ...) or cannot be resolved. An empty link and a fragment alone ("#top") give the base
    // itself with its query: the page they stand in, as browsers take them.
    std::optional<std::string> resolve(std::string_view link) const;

private:
    // The parsed base; a libcurl URL handle, kept out of this header.
    struct Base;
    std::unique_ptr<Base> base_;
};

// The host name of an absolute address, in lower case and without its port ("http://A.b:81/x" →
// "a.b"); nothing when libcurl cannot read the address.
std::optional<std::string> hostNameOf(const std::string& address);

} // namespace lumeno

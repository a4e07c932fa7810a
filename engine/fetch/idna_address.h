#pragma once

#include <string>

namespace lumeno {

// An address as it is requested: its host in IDNA form ("http://例子.测试/" is requested as
// "http://xn--fsqu00a.xn--0zwm56d/"), the only form a name server or a Host header knows.
//
// libcurl 7.88 converts a host by itself only under a UTF-8 locale (it reads the name in the
// locale's charset), and its CURLU_PUNYCODE likewise; pages are UTF-8 whatever the locale, so the
// conversion is done here with libidn2's UTF-8 entry point.
class IdnaAddress {
public:
    // Throws FetchError for a host IDNA refuses. An address libcurl cannot read is requested as it
    // is, for the download to fail on with libcurl's words.
    explicit IdnaAddress(const std::string& address);

    const std::string& requested() const { return requested_; }

    // Where the page was served from (libcurl's effective address, after redirects), with the host
    // spelled as the caller wrote it while it is still the same host: links resolved against it then
    // keep the spelling of the page's other links to its own site.
    std::string servedFrom(const std::string& effective) const;

private:
    std::string requested_;
    std::string writtenHost_; // empty when the host needed no conversion
    std::string idnaHost_;
};

} // namespace lumeno

#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace lumeno {

// The limits of a download. The defaults suit a person waiting for a page; tests shorten them.
struct FetchOptions {
    // How long a server may take to accept the connection (TLS handshake included).
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
    // A download that receives fewer than `stallMinBytes` in a period of `stallTime` has stalled and
    // fails: a server that has stopped sending must not hold the task forever.
    std::chrono::milliseconds stallTime{std::chrono::seconds(30)};
    std::size_t stallMinBytes = 100;
    // The largest page accepted, counted after content decoding so that a small compressed body
    // cannot grow into gigabytes in memory.
    std::size_t maxPageBytes = std::size_t{64} << 20U;
    // How much a crawl may hold of the pages it has downloaded ahead of the reader; past it no new
    // request starts until the reader has taken a page.
    std::size_t crawlBufferBytes = std::size_t{128} << 20U;
    // Names answered without asking the resolver, in libcurl's CURLOPT_RESOLVE form
    // "host:port:address" (a host beyond ASCII in its IDNA form): lets a test give any name to a
    // local server.
    std::vector<std::string> resolve;
    // The file of CA certificates https sites are checked against; empty: libcurl's built-in default.
    std::string caFile;
};

} // namespace lumeno

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct sockaddr;

namespace lumeno {

// The time limit of a page unless the user sets another. Twice the stall period, so that a server
// gone silent is named stalled before the limit comes, and a page of HTML never needs it: 2 MiB
// arrive in a minute at 300 kbit/s. Within what users know from other tools (10 s to 3 minutes), and
// what a person in front of the window still waits for.
inline constexpr std::chrono::seconds kDefaultPageTimeout{60};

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

    // The User-Agent sent; empty: the tool's name and version.
    std::string userAgent;
    // Request headers sent with every request, each "Name: value"; one named User-Agent replaces it.
    std::vector<std::string> headers;
    // How long one page may take from its request to its last byte, redirects included; zero: no
    // limit beyond the connect time-out and the stall rule, which a server that sends a few bytes
    // every few seconds forever passes.
    std::chrono::milliseconds pageTimeout{kDefaultPageTimeout};
    // Judges every address a connection is about to be opened to (the server of each request and of
    // each redirect, or the proxy), before the socket exists; false refuses it and the download
    // fails naming the address. Empty: every address is allowed.
    std::function<bool(const sockaddr& address)> mayConnectTo;
    // The least time between the starts of two requests to one host (scheme, host and port); zero:
    // as fast as the per-host limit allows.
    std::chrono::microseconds hostInterval{0};
    // A crawl requests no page the robots.txt of its host forbids the product token, and keeps to
    // the file's Crawl-delay. Each host's robots.txt is read once in the life of the fetch.
    bool honourRobots = false;
    std::string robotsProductToken = "lumeno-mailscan";
};

} // namespace lumeno

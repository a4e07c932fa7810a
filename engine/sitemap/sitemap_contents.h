#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// How much of one sitemap file is read: the protocol's limits of a file, 50,000 addresses and
// 50 MiB (counted inflated). A longer file is read up to them and the rest left.
struct SitemapCaps {
    std::size_t maxAddresses = 50'000;
    std::size_t maxBytes = std::size_t{50} << 20U;
};

// What a sitemap file names.
struct SitemapContents {
    enum class Kind {
        Pages,     // a <urlset>, or a plain list of addresses: `addresses` are pages
        Index,     // a <sitemapindex>: `addresses` are sitemap files
        NoSitemap, // neither: another XML document, HTML, text without an address, broken gzip
    };
    Kind kind = Kind::NoSitemap;
    // The <loc> values (or lines) in file order, trimmed of white space, as written: not resolved.
    std::vector<std::string> addresses;
    // More addresses followed than the cap: the rest were left.
    bool cutAtAddresses = false;
    // The file went on past the byte cap, or was handed over cut: what followed was left.
    bool cutAtBytes = false;
    // Why the reading broke off (the parser's or zlib's own words, in English), or for NoSitemap
    // what was wrong with it if the parser said; `addresses` holds what was read before.
    std::string problem;
};

// The contents of a sitemap file as it came from the server: gzip (told by its magic bytes,
// whatever its name) inflated first; then XML when it begins with "<" (after a byte-order mark and
// white space), otherwise one address a line. `fileCut` says the bytes are the beginning of a
// longer file, so that a document left open at their end is no fault.
//
// XML is read by expat with its defaults: no external entity or DTD is ever loaded (no network, no
// file), and an entity expansion that grows the input past expat's amplification limit ("billion
// laughs") ends the reading as a fault.
SitemapContents readSitemap(std::string_view file, const SitemapCaps& caps = {}, bool fileCut = false);

} // namespace lumeno

/*
 * Splits the pieces it is fed into lines and collects those that begin with an http or https
 * scheme, carrying an unfinished line over to the next piece or to finish().
 */
#include "text_sitemap.h"

#include "ascii.h"

namespace lumeno {

bool TextSitemap::feed(std::string_view piece) {
    for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
        bool more = true;
        if (partialLine_.empty()) {
            more = takeLine(piece.substr(0, end));
        } else {
            partialLine_.append(piece.substr(0, end));
            more = takeLine(partialLine_);
            partialLine_.clear();
        }
        if (!more) {
            return false;
        }
        piece.remove_prefix(end + 1);
    }
    partialLine_.append(piece);
    return true;
}

bool TextSitemap::takeLine(std::string_view line) {
    line = ascii::trimmedSpaces(line);
    if (!ascii::startsWithIgnoringCase(line, "http://") && !ascii::startsWithIgnoringCase(line, "https://")) {
        return true;
    }
    // Tested before storing, so the flag is set only when a further address really exists: with a
    // cap of 2, a file of exactly two addresses is not marked as cut.
    if (contents_.addresses.size() >= maxAddresses_) {
        contents_.cutAtAddresses = true;
        return false;
    }
    contents_.addresses.emplace_back(line);
    return true;
}

SitemapContents TextSitemap::finish(bool cut) {
    // The last line of a cut file may be cut too: it is left.
    if (!cut && !contents_.cutAtAddresses) {
        // A last line without a newline is still waiting in partialLine_; nothing follows it, so
        // the result is not needed.
        takeLine(partialLine_);
    }
    partialLine_.clear();
    if (!contents_.addresses.empty()) {
        contents_.kind = SitemapContents::Kind::Pages;
    }
    return std::move(contents_);
}

} // namespace lumeno

#pragma once

#include "sitemap_reader.h"

#include <string>

namespace lumeno {

// A sitemap in plain text, as the protocol allows: one address a line. A line that is no http or
// https address (a blank one, a comment) is passed over; a file with no address at all is none.
class TextSitemap final : public SitemapReader {
public:
    explicit TextSitemap(std::size_t maxAddresses)
        : maxAddresses_(maxAddresses) {}

    bool feed(std::string_view piece) override;
    SitemapContents finish(bool cut) override;

private:
    // False when the address cap has been passed.
    bool takeLine(std::string_view line);

    std::size_t maxAddresses_;
    std::string partialLine_;
    SitemapContents contents_;
};

} // namespace lumeno

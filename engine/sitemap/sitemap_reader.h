#pragma once

#include "sitemap_contents.h"

#include <string_view>

namespace lumeno {

// A reader of one format of sitemap, handed the file's plain bytes piece by piece.
class SitemapReader {
public:
    virtual ~SitemapReader() = default;
    // False when the reading has ended early (a cap, a fault, no sitemap): nothing more is wanted.
    virtual bool feed(std::string_view piece) = 0;
    // The file has ended, whole (`cut` false) or at a cap; what was read.
    virtual SitemapContents finish(bool cut) = 0;
};

} // namespace lumeno

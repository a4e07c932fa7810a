#pragma once

#include "sitemap_reader.h"

#include <memory>
#include <string>

namespace lumeno {

// A sitemap in XML, read by expat as it comes: the root <urlset> or <sitemapindex> decides the
// kind (any other root ends the reading: no sitemap), and each <loc> directly inside a <url> or a
// <sitemap> of the root's namespace is one address (an image's or a video's <loc> of an extension
// is none). White space around a value and CDATA sections are read as XML says.
class XmlSitemap final : public SitemapReader {
public:
    explicit XmlSitemap(std::size_t maxAddresses);
    ~XmlSitemap() override;
    XmlSitemap(const XmlSitemap&) = delete;
    XmlSitemap& operator=(const XmlSitemap&) = delete;
    XmlSitemap(XmlSitemap&&) = delete;
    XmlSitemap& operator=(XmlSitemap&&) = delete;

    bool feed(std::string_view piece) override;
    SitemapContents finish(bool cut) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace lumeno

#include "sitemap_contents.h"

#include "ascii.h"
#include "gzip_stream.h"
#include "text_sitemap.h"
#include "xml_sitemap.h"

#include <memory>

namespace lumeno {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The file's plain bytes, handed on to the reader of its format once its first byte that is not
// white space (or a byte-order mark) tells it; at most the byte cap of them.
class FormatDispatch {
public:
    explicit FormatDispatch(const SitemapCaps& caps)
        : caps_(caps) {}

    bool feed(std::string_view piece) {
        if (piece.size() > caps_.maxBytes - bytesRead_) {
            piece = piece.substr(0, caps_.maxBytes - bytesRead_);
            cutAtBytes_ = true;
        }
        bytesRead_ += piece.size();
        if (!reader_ && !chooseReader(piece)) {
            return !cutAtBytes_;
        }
        return reader_->feed(piece) && !cutAtBytes_;
    }

    SitemapContents finish(bool fileCut) {
        const bool cut = fileCut || cutAtBytes_;
        SitemapContents contents = reader_ ? reader_->finish(cut) : SitemapContents{};
        contents.cutAtBytes = cut;
        return contents;
    }

private:
    // False while the file has shown nothing but white space.
    bool chooseReader(std::string_view& piece) {
        if (bytesRead_ == piece.size() && piece.starts_with(kUtf8ByteOrderMark)) {
            piece.remove_prefix(kUtf8ByteOrderMark.size());
        }
        std::size_t first = 0;
        while (first < piece.size() && ascii::isSpace(piece[first])) {
            ++first;
        }
        piece.remove_prefix(first); // XML allows none before its declaration
        if (piece.empty()) {
            return false;
        }
        if (piece.front() == '<') {
            reader_ = std::make_unique<XmlSitemap>(caps_.maxAddresses);
        } else {
            reader_ = std::make_unique<TextSitemap>(caps_.maxAddresses);
        }
        return true;
    }

    const SitemapCaps& caps_;
    std::unique_ptr<SitemapReader> reader_;
    std::size_t bytesRead_ = 0;
    bool cutAtBytes_ = false;
};

} // namespace

SitemapContents readSitemap(std::string_view file, const SitemapCaps& caps, bool fileCut) {
    FormatDispatch dispatch(caps);
    if (!isGzip(file)) {
        dispatch.feed(file);
        return dispatch.finish(fileCut);
    }
    const std::string fault = inflateGzip(file, [&](std::string_view piece) { return dispatch.feed(piece); });
    // A gzip file cut short by its download cap ends before its end: that is the cut, not a fault.
    SitemapContents contents = dispatch.finish(fileCut || !fault.empty());
    if (!fault.empty() && !fileCut) {
        contents.cutAtBytes = false;
        if (contents.problem.empty()) {
            contents.problem = fault;
        }
    }
    return contents;
}

} // namespace lumeno

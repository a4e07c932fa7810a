#include "page_decoding.h"

#include "charset_guess.h"
#include "charset_labels.h"
#include "iconv_to_utf8.h"
#include "meta_charset.h"
#include "utf8.h"

#include <array>
#include <optional>

namespace lumeno {

namespace {

// How far into a page a <meta> charset declaration is looked for.
constexpr std::size_t kMetaPrescanBytes = 4096;

struct ByteOrderMark {
    std::string_view bytes;
    Charset charset;
};

constexpr std::array kByteOrderMarks{
    ByteOrderMark{"\xEF\xBB\xBF", kUtf8},
    ByteOrderMark{"\xFE\xFF", Charset{"UTF-16BE"}},
    ByteOrderMark{"\xFF\xFE", Charset{"UTF-16LE"}},
};

// The body from `offset` on (past a byte-order mark) as UTF-8.
std::string toUtf8(std::string&& body, std::size_t offset, Charset charset) {
    const std::string_view bytes = std::string_view(body).substr(offset);
    if (!charset.isUtf8()) {
        return iconvToUtf8(bytes, charset);
    }
    if (!utf8::isValid(bytes)) {
        return utf8::repaired(bytes);
    }
    body.erase(0, offset);
    return std::move(body);
}

// A declaration found inside the bytes was itself read as ASCII, so the bytes cannot be UTF-16,
// whatever they claim; browsers take UTF-8 then.
Charset asciiCompatible(Charset charset) {
    return charset.isUtf16() ? kUtf8 : charset;
}

} // namespace

std::string decodePage(std::string body, std::string_view contentType) {
    // A byte-order mark is unambiguous and outranks any declaration, as in browsers.
    for (const auto& mark : kByteOrderMarks) {
        if (body.starts_with(mark.bytes)) {
            return toUtf8(std::move(body), mark.bytes.size(), mark.charset);
        }
    }
    if (const auto label = charsetParameter(contentType)) {
        if (const auto declared = charsetForLabel(*label)) {
            return toUtf8(std::move(body), 0, *declared);
        }
    }
    if (const auto declared = metaCharset(std::string_view(body).substr(0, kMetaPrescanBytes))) {
        return toUtf8(std::move(body), 0, asciiCompatible(*declared));
    }
    if (utf8::isValid(body)) {
        return body;
    }
    if (const auto guessed = guessCharset(body)) {
        return toUtf8(std::move(body), 0, asciiCompatible(*guessed));
    }
    return toUtf8(std::move(body), 0, kWindows1252);
}

} // namespace lumeno

#include "gzip_stream.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include <zlib.h>

namespace lumeno {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{64} << 10U;
// 15 bits of window, +16: a gzip header and trailer around the deflate data, not zlib's own.
constexpr int kGzipWindowBits = 15 + 16;

struct InflateEnd {
    void operator()(z_stream* stream) const {
        inflateEnd(stream);
        delete stream; // NOLINT(cppcoreguidelines-owning-memory): zlib's stream, ended first
    }
};

} // namespace

bool isGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string inflateGzip(std::string_view bytes, const std::function<bool(std::string_view)>& sink) {
    std::unique_ptr<z_stream, InflateEnd> stream(new z_stream{});
    if (inflateInit2(stream.get(), kGzipWindowBits) != Z_OK) {
        return stream->msg != nullptr ? stream->msg : "inflateInit2 failed";
    }
    std::array<unsigned char, kPieceBytes> piece{};
    while (!bytes.empty()) {
        // zlib counts its input in uInt; a larger file is handed over in turns.
        const auto handed = static_cast<uInt>(std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max()));
        // zlib reads but never writes its input; its interface has no const.
        stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data())); // NOLINT
        stream->avail_in = handed;
        int result = Z_OK;
        for (;;) {
            stream->next_out = piece.data();
            stream->avail_out = static_cast<uInt>(piece.size());
            result = inflate(stream.get(), Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                return stream->msg != nullptr ? stream->msg : "invalid gzip data";
            }
            const std::size_t produced = piece.size() - stream->avail_out;
            if (produced > 0 &&
                !sink(std::string_view(reinterpret_cast<const char*>(piece.data()), produced))) { // NOLINT
                return {};
            }
            // The member has ended, or its input is all taken and nothing more comes out of it.
            if (result == Z_STREAM_END || result == Z_BUF_ERROR || (stream->avail_in == 0 && stream->avail_out > 0)) {
                break;
            }
        }
        bytes.remove_prefix(handed - stream->avail_in);
        if (result == Z_STREAM_END) {
            // Another member may follow, as gzip allows; anything else after the end is left.
            if (!isGzip(bytes)) {
                return {};
            }
            inflateReset(stream.get());
        } else if (bytes.empty()) {
            break;
        }
    }
    return "unexpected end of gzip data";
}

} // namespace lumeno

/*
 * Builds fixture bytes in another charset or as a gzip stream by handing the whole input to iconv
 * or zlib in one call, with output room reserved beforehand and cut to what was written, and
 * throws std::runtime_error when the library reports failure.
 */
#include "encoded_bytes.h"

#include <stdexcept>

#include <iconv.h>
#include <zlib.h>

namespace lumeno::test {

std::string encoded(std::string_view utf8, const char* charset) {
    iconv_t converter = iconv_open(charset, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
        throw std::runtime_error(std::string("test: no converter to ") + charset);
    }
    std::string input(utf8);
    // Room for four bytes per UTF-8 byte, plus four: 中文 to GBK gets 6 * 4 + 4 = 28 bytes, leaves
    // 24 unused and is cut to 4 below.
    std::string output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error(std::string("test: fixture not representable in ") + charset);
    }
    output.resize(output.size() - outLeft);
    return output;
}

std::string gzipped(std::string_view bytes) {
    z_stream stream{};
    constexpr int kGzipWindowBits = 15 + 16; // 16 asks zlib for a gzip header instead of a zlib one
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("test: deflateInit2 failed");
    }
    // The bound depends on the settings given to deflateInit2, so it is asked for after that call;
    // it lets a single deflate with Z_FINISH reach Z_STREAM_END.
    std::string output(deflateBound(&stream, bytes.size()), '\0');
    std::string input(bytes);
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("test: deflate failed");
    }
    return output;
}

} // namespace lumeno::test

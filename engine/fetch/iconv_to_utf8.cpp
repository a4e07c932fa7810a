#include "iconv_to_utf8.h"

#include "page_fetch.h"

#include <array>
#include <cerrno>
#include <memory>
#include <type_traits>

#include <iconv.h>

namespace lumeno {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
const auto kOpenFailed = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr): iconv's error value
constexpr auto kConversionFailed = static_cast<std::size_t>(-1);

struct CloseConverter {
    void operator()(std::remove_pointer_t<iconv_t>* converter) const noexcept { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, CloseConverter>;

Converter openConverter(Charset charset) {
    iconv_t converter = iconv_open("UTF-8", charset.iconvName);
    if (converter == kOpenFailed) {
        FetchFailure failure;
        failure.kind = FailureKind::Charset;
        failure.detail = charset.iconvName;
        throw FetchError(std::move(failure));
    }
    return Converter(converter);
}

} // namespace

std::string iconvToUtf8(std::string_view bytes, Charset charset) {
    const Converter converter = openConverter(charset);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    // iconv's interface takes a non-const input pointer; it never writes through it.
    char* input = const_cast<char*>(bytes.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    std::size_t inputLeft = bytes.size();
    std::array<char, 16384> chunk{};
    while (inputLeft > 0) {
        char* output = chunk.data();
        std::size_t outputLeft = chunk.size();
        const std::size_t result = iconv(converter.get(), &input, &inputLeft, &output, &outputLeft);
        const int error = errno;
        text.append(chunk.data(), output);
        // E2BIG only means the chunk is full. EILSEQ is an invalid sequence, EINVAL one cut off by the
        // end of the page: both cost one byte and one replacement character.
        if (result == kConversionFailed && error != E2BIG) {
            text.append(kReplacementCharacter);
            ++input;
            --inputLeft;
        }
    }
    return text;
}

} // namespace lumeno

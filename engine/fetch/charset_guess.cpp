#include "charset_guess.h"

#include <memory>
#include <type_traits>

#include <uchardet/uchardet.h>

namespace lumeno {

namespace {

// A guess needs a sample, not the whole of a page that may be 64 MiB.
constexpr std::size_t kSampleBytes = std::size_t{1} << 20U;

struct DeleteDetector {
    void operator()(uchardet_t detector) const noexcept { uchardet_delete(detector); }
};

} // namespace

std::optional<Charset> guessCharset(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DeleteDetector> detector(uchardet_new());
    if (!detector) {
        return std::nullopt;
    }
    const std::string_view sample = bytes.substr(0, kSampleBytes);
    if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) {
        return std::nullopt;
    }
    uchardet_data_end(detector.get());
    // uchardet names charsets in capitals ("GB18030", "WINDOWS-1252"), most of them browser labels;
    // an empty name means no guess.
    return charsetForLabel(uchardet_get_charset(detector.get()));
}

} // namespace lumeno

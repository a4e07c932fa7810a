#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lumeno {

// True when `bytes` begin with gzip's magic bytes.
bool isGzip(std::string_view bytes);

// Inflates the gzip data `bytes` (several members one after another too) and hands the output to
// `sink` in pieces of at most 64 KiB, so that a file that inflates to gigabytes costs one piece of
// memory; `sink` returns false to stop. Empty when the stream ended whole or the sink stopped it;
// otherwise zlib's words for the fault (a stream that ends before its end is one).
std::string inflateGzip(std::string_view bytes, const std::function<bool(std::string_view)>& sink);

} // namespace lumeno

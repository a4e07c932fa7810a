#pragma once

#include <string>
#include <string_view>

namespace lumeno::test {

// `utf8` re-encoded in `charset` (an iconv name), for fixtures in GBK, UTF-16 and the like.
std::string encoded(std::string_view utf8, const char* charset);

// `bytes` compressed as a gzip stream, as a server sends "Content-Encoding: gzip".
std::string gzipped(std::string_view bytes);

} // namespace lumeno::test

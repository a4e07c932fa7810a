#pragma once

#include <optional>
#include <string_view>

namespace lumeno {

// A charset this program can decode, named as glibc's iconv_open knows it.
struct Charset {
    const char* iconvName;

    bool isUtf8() const { return std::string_view(iconvName) == "UTF-8"; }
    bool isUtf16() const { return std::string_view(iconvName).starts_with("UTF-16"); }
};

inline constexpr Charset kUtf8{"UTF-8"};
inline constexpr Charset kWindows1252{"CP1252"};

// The charset a label names, mapped as browsers map labels (the WHATWG Encoding Standard): "gb2312"
// and "gbk" decode as GB18030, "iso-8859-1" and "us-ascii" as windows-1252, and so on. Surrounding
// blanks and letter case do not matter. Empty for a label browsers do not know, and for the labels
// browsers decode as one replacement character (hz-gb-2312, iso-2022-kr, ...), which would lose the
// whole page.
std::optional<Charset> charsetForLabel(std::string_view label);

} // namespace lumeno

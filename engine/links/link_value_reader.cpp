/*
 * Skips white space, lets the first character decide which delimiter ends the value, and returns a
 * view into the text without the quotes. Each kind of delimiter has its own remembered position,
 * which is searched for again only once reading has passed it.
 */
#include "link_value_reader.h"

#include "utf8.h"

#include <algorithm>

namespace lumeno {
namespace {

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

template <typename IsDelimiter>
std::size_t LinkValueReader::next(NextDelimiter& cached, std::size_t from, IsDelimiter isDelimiter) const {
    // A remembered position at or after `from` is still the nearest one only because callers never
    // go back. A missing delimiter is remembered as the text's size, so that search is not
    // repeated either.
    if (!cached.known || cached.at < from) {
        const auto found = std::find_if(text_.begin() + static_cast<std::ptrdiff_t>(from), text_.end(), isDelimiter);
        cached = {static_cast<std::size_t>(found - text_.begin()), true};
    }
    return cached.at;
}

std::optional<std::string_view> LinkValueReader::valueAt(std::size_t from) {
    while (from < text_.size() && isHtmlSpace(text_[from])) {
        ++from;
    }
    std::size_t begin = from;
    std::size_t end = 0;
    if (from < text_.size() && (text_[from] == '"' || text_[from] == '\'')) {
        const char quote = text_[from];
        begin = from + 1;
        end = next(quote == '"' ? doubleQuote_ : singleQuote_, begin, [quote](char c) { return c == quote; });
    } else {
        end = next(unquotedEnd_, begin, [](char c) { return isHtmlSpace(c) || c == '>'; });
    }
    const std::string_view value = text_.substr(begin, end - begin);
    // A character takes at most four bytes, so only values in between need counting.
    if (value.size() > kMaxLength && (value.size() > 4 * kMaxLength || utf8::length(value) > kMaxLength)) {
        return std::nullopt;
    }
    return value;
}

} // namespace lumeno

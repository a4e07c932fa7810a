#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lumeno {

// Reads attribute values out of a page the way HTML delimits them: after optional white space, a
// value in quotes ends at its matching closing quote, a value without quotes at white space or ">".
// A value left open runs to the end of the text.
//
// Calls must come with non-decreasing positions. The reader remembers where the next delimiter of
// each kind stands, so that a page of a million values is read in one pass.
class LinkValueReader {
public:
    // Values longer than this many characters are not read: a cut address would be a wrong one.
    static constexpr std::size_t kMaxLength = 8192;

    explicit LinkValueReader(std::string_view text)
        : text_(text) {}

    // The value that starts at `from` (just after "="); nullopt when it is longer than kMaxLength.
    std::optional<std::string_view> valueAt(std::size_t from);

private:
    // The first position at or after some point where a delimiter stands (the text's size if none).
    struct NextDelimiter {
        std::size_t at = 0;
        bool known = false;
    };

    template <typename IsDelimiter>
    std::size_t next(NextDelimiter& cached, std::size_t from, IsDelimiter isDelimiter) const;

    std::string_view text_;
    NextDelimiter unquotedEnd_;
    NextDelimiter singleQuote_;
    NextDelimiter doubleQuote_;
};

} // namespace lumeno

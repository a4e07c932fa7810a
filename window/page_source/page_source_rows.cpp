#include "page_source_rows.h"

#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lumeno {
namespace {

struct Character {
    std::size_t bytes = 1;
    int columns = 1;
};

// East Asian wide and full-width characters: a fixed-pitch CJK face draws them two columns wide.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The character that starts at `at`. An ill-formed part of UTF-8 counts as one narrow character
// (the box shows it as a replacement character).
Character characterAt(std::string_view text, std::size_t at) {
    const char lead = text[at];
    if (lead == '\t') {
        return {1, PageSourceRows::kTabColumns};
    }
    if (lead == '\r') {
        return {1, 0}; // the box leaves carriage returns out
    }
    if (static_cast<unsigned char>(lead) < 0x80) {
        return {};
    }
    const utf8::Character character = utf8::decodeAt(text, at);
    return {character.length, character.wellFormed && isWide(character.codePoint) ? 2 : 1};
}

} // namespace

PageSourceRows::PageSourceRows(SharedPage text, int columns)
    : text_(std::move(text)) {
    const std::string_view all = *text_;
    const int width = std::max(columns, 2); // room for one wide character
    int used = 0;
    bool rowOpen = false;
    for (std::size_t at = 0; at < all.size();) {
        if (!rowOpen) {
            rowStarts_.push_back(at);
            rowOpen = true;
            used = 0;
        }
        // Printable ASCII that fits the row, the bulk of any page, is taken in runs.
        if (used < width) {
            const std::size_t rowEnd = std::min(all.size(), at + static_cast<std::size_t>(width - used));
            if (const std::size_t run = utf8::asciiRunEnd(all.substr(0, rowEnd), at, ' ') - at; run > 0) {
                used += static_cast<int>(run);
                at += run;
                continue;
            }
        }
        if (all[at] == '\n') {
            ++at;
            rowOpen = false;
            continue;
        }
        const Character c = characterAt(all, at);
        if (used + c.columns > width && used > 0) {
            rowStarts_.push_back(at);
            used = 0;
        }
        used += c.columns;
        at += c.bytes;
    }
}

std::string_view PageSourceRows::row(std::size_t index) const {
    const std::size_t begin = rowStarts_.at(index);
    std::size_t end = index + 1 < rowStarts_.size() ? rowStarts_[index + 1] : text_->size();
    const std::string_view all = *text_;
    if (end > begin && all[end - 1] == '\n') {
        --end;
    }
    return all.substr(begin, end - begin);
}

} // namespace lumeno

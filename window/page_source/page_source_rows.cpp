#include "page_source_rows.h"

#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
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
    : text_(std::move(text))
    , width_(std::max(columns, 2)) { // room for one wide character
    for (std::size_t at = 0; at < text_->size(); at = nextRowStart(at)) {
        if (rowCount_ % kRowsPerKeptStart == 0) {
            keptStarts_.push_back(at);
        }
        ++rowCount_;
    }
}

// Where the row after the one that starts at `rowStart` starts: after its line break, or where the
// next character no longer fits; the text's size after the last row.
std::size_t PageSourceRows::nextRowStart(std::size_t rowStart) const {
    const std::string_view all = *text_;
    int used = 0;
    for (std::size_t at = rowStart; at < all.size();) {
        // Printable ASCII that fits the row, the bulk of any page, is taken in runs.
        if (used < width_) {
            const std::size_t rowEnd = std::min(all.size(), at + static_cast<std::size_t>(width_ - used));
            if (const std::size_t run = utf8::asciiRunEnd(all.substr(0, rowEnd), at, ' ') - at; run > 0) {
                used += static_cast<int>(run);
                at += run;
                continue;
            }
        }
        if (all[at] == '\n') {
            return at + 1;
        }
        const Character c = characterAt(all, at);
        if (used + c.columns > width_ && used > 0) {
            return at;
        }
        used += c.columns;
        at += c.bytes;
    }
    return all.size();
}

std::string_view PageSourceRows::row(std::size_t index) const {
    if (index >= rowCount_) {
        throw std::out_of_range("PageSourceRows::row");
    }
    std::size_t begin = keptStarts_[index / kRowsPerKeptStart];
    for (std::size_t skipped = index % kRowsPerKeptStart; skipped > 0; --skipped) {
        begin = nextRowStart(begin);
    }
    std::size_t end = nextRowStart(begin);
    const std::string_view all = *text_;
    if (end > begin && all[end - 1] == '\n') {
        --end;
    }
    return all.substr(begin, end - begin);
}

} // namespace lumeno

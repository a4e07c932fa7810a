#pragma once

#include "growing_array.h"
#include "scan_events.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// A downloaded page cut into the rows the page-source box shows: a new row at every line break,
// and a long line wrapped after `columns` columns of a fixed-pitch face, where a wide (CJK)
// character takes two columns and a tab four. Knowing where rows start lets the box paint the rows
// on screen and nothing else, so a page of 64 MiB shows as fast as one of 64 bytes. Only every
// 32nd row's start is kept, and a row is found from the one kept before it: a page of a million short
// lines costs a few hundred kilobytes, not 8 MiB, and painting a screenful walks a few kilobytes.
// Built on the scan's thread, read on the user-interface thread; it never changes once built.
class PageSourceRows {
public:
    static constexpr int kTabColumns = 4;

    PageSourceRows() = default;
    PageSourceRows(SharedPage text, int columns);

    std::size_t rowCount() const { return rowCount_; }
    // The row's text without its line break.
    std::string_view row(std::size_t index) const;
    const std::string& text() const { return *text_; }

private:
    static constexpr std::size_t kRowsPerKeptStart = 32;

    std::size_t nextRowStart(std::size_t rowStart) const;

    SharedPage text_ = std::make_shared<const std::string>(); // shared with the scan: never copied
    int width_ = 2;
    std::size_t rowCount_ = 0;
    GrowingArray<std::size_t> keptStarts_; // the start of rows 0, 32, 64…
};

} // namespace lumeno

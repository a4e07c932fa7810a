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
// character takes two columns and a tab four. Knowing where every row starts lets the box paint
// the rows on screen and nothing else, so a page of 64 MiB shows as fast as one of 64 bytes.
// Built on the scan's thread, read on the user-interface thread; it never changes once built.
class PageSourceRows {
public:
    static constexpr int kTabColumns = 4;

    PageSourceRows() = default;
    PageSourceRows(SharedPage text, int columns);

    std::size_t rowCount() const { return rowStarts_.size(); }
    // The row's text without its line break.
    std::string_view row(std::size_t index) const;
    const std::string& text() const { return *text_; }

private:
    SharedPage text_ = std::make_shared<const std::string>(); // shared with the scan: never copied
    GrowingArray<std::size_t> rowStarts_;
};

} // namespace lumeno

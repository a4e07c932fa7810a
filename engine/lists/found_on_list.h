#pragma once

#include "growing_array.h"
#include "text_list.h"

#include <cstddef>
#include <string_view>

namespace lumeno {

// For each address of a result list, the page it was found on. Addresses arrive page by page, so
// the list keeps runs: consecutive entries of one page are one run with one copy of its address,
// and a million addresses of one page cost nothing each.
class FoundOnList {
public:
    void clear();
    void append(std::string_view page);
    void appendAll(const FoundOnList& other);

    std::size_t size() const { return size_; }
    // Throws std::out_of_range past the end.
    std::string_view at(std::size_t index) const;

private:
    TextList pages_;                      // the page of each run
    GrowingArray<std::size_t> runStarts_; // the index of each run's first entry, ascending
    std::size_t size_ = 0;
};

} // namespace lumeno

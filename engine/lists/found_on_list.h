#pragma once

#include "growing_array.h"
#include "text_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumeno {

// For each address of a result list, the page it was found on. Addresses arrive page by page, so
// consecutive entries of one page share one copy of its address: a million addresses of one page
// cost an index each.
class FoundOnList {
public:
    void clear();
    void append(std::string_view page);
    void appendAll(const FoundOnList& other);

    std::size_t size() const { return pageOfEntry_.size(); }
    // Throws std::out_of_range past the end.
    std::string_view at(std::size_t index) const { return pages_.at(pageOfEntry_.at(index)); }

private:
    TextList pages_;
    GrowingArray<std::uint32_t> pageOfEntry_;
};

} // namespace lumeno

#pragma once

#include "growing_array.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// A list of texts that lie end to end in one buffer: a million short entries cost their bytes and
// one offset each, not a heap block each.
class TextList {
public:
    void clear();
    void append(std::string_view text);
    // Appends every entry of `other`, in order.
    void appendAll(const TextList& other);

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Throws std::out_of_range past the end.
    std::string_view at(std::size_t index) const;
    std::vector<std::string> items() const;

private:
    GrowingArray<char> texts_;
    GrowingArray<std::size_t> ends_;
};

} // namespace lumeno

#pragma once

#include "growing_array.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// A list of texts that lie end to end in one buffer: a million short entries cost their bytes and
// a four-byte offset each, not a heap block each. The texts of one list are held to 4 GiB: a list
// that would grow past it throws std::length_error, as one that finds no memory throws
// std::bad_alloc.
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
    GrowingArray<std::uint32_t> ends_;
};

} // namespace lumeno

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// A list of texts that answers "is this text in it?" with one hash probe. Views keep their result
// lists in it, so the duplicate check of every found address costs the same on the millionth
// address as on the first.
//
// The texts lie end to end in one buffer and the hash table is open-addressed, which keeps a probe
// to about one cache miss: a page with a million addresses spends its time finding them, not
// chasing list nodes.
class IndexedList {
public:
    void clear();
    void append(std::string_view text);
    bool contains(std::string_view text) const;

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view at(std::size_t index) const;
    std::vector<std::string> items() const;

private:
    // Where a text lies in the buffer, so a probe compares without a look into ends_.
    struct Slot {
        std::uint64_t begin = 0;
        std::uint32_t length = 0;
        std::uint32_t hashTag = 0;
        bool used = false;
    };

    std::size_t findSlot(std::string_view text, std::uint64_t hash) const;
    void grow();

    std::string texts_;
    std::vector<std::size_t> ends_;
    std::vector<Slot> slots_;
};

} // namespace lumeno

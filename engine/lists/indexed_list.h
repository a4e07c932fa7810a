#pragma once

#include "large_block_allocator.h"
#include "text_list.h"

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
// The texts lie end to end in one buffer (TextList) and the hash table is open-addressed and keeps
// where each text lies, which holds a probe to about one cache miss: a page with a million
// addresses spends its time finding them, not chasing list nodes.
class IndexedList {
public:
    void clear();
    void append(std::string_view text);
    // Appends `text` unless it is in the list already: one hash and one probe, where contains()
    // followed by append() would take two of each. True when it was appended.
    bool appendIfNew(std::string_view text);
    bool contains(std::string_view text) const;
    // Starts bringing the slot where `text` is looked up into the cache, for an appendIfNew() or
    // contains() a little later; changes nothing.
    void prefetch(std::string_view text) const;

    std::size_t size() const { return texts_.size(); }
    bool empty() const { return texts_.empty(); }
    std::string_view at(std::size_t index) const { return texts_.at(index); }
    std::vector<std::string> items() const { return texts_.items(); }
    const TextList& texts() const { return texts_; }

private:
    // The low half of the hash is kept: it places the slot in any table of up to 2^32 slots, so
    // growing the table never hashes a text again, and it settles nearly every comparison without
    // a look at the text. Eight bytes a slot keep the table small in the cache.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t indexPlusOne = 0; // 0: an empty slot
    };

    std::size_t findSlot(std::string_view text, std::uint32_t hash) const;
    void grow();

    TextList texts_;
    std::vector<Slot, LargeBlockAllocator<Slot>> slots_;
};

} // namespace lumeno

#include "indexed_list.h"

#include <functional>

namespace lumeno {
namespace {

std::uint32_t hashOf(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

} // namespace

void IndexedList::clear() {
    texts_.clear();
    slots_.clear();
}

// The slot that holds `text`, or the empty slot where it would go. The table is never full.
std::size_t IndexedList::findSlot(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.indexPlusOne == 0 || (slot.hash == hash && texts_.at(slot.indexPlusOne - 1) == text)) {
            return i;
        }
    }
}

bool IndexedList::contains(std::string_view text) const {
    if (slots_.empty()) {
        return false;
    }
    return slots_[findSlot(text, hashOf(text))].indexPlusOne != 0;
}

void IndexedList::prefetch(std::string_view text) const {
    if (!slots_.empty()) {
        __builtin_prefetch(&slots_[hashOf(text) & (slots_.size() - 1)]);
    }
}

void IndexedList::append(std::string_view text) {
    // At most half full, so probes stay short.
    if ((size() + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::uint32_t hash = hashOf(text);
    Slot& slot = slots_[findSlot(text, hash)];
    const bool isNew = slot.indexPlusOne == 0; // a repeated text keeps pointing at its first place
    texts_.append(text);
    if (isNew) {
        slot = {hash, static_cast<std::uint32_t>(size())};
    }
}

bool IndexedList::appendIfNew(std::string_view text) {
    if ((size() + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::uint32_t hash = hashOf(text);
    Slot& slot = slots_[findSlot(text, hash)];
    if (slot.indexPlusOne != 0) {
        return false;
    }
    texts_.append(text);
    slot = {hash, static_cast<std::uint32_t>(size())};
    return true;
}

void IndexedList::grow() {
    std::vector<Slot, LargeBlockAllocator<Slot>> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.indexPlusOne == 0) {
            continue;
        }
        std::size_t i = slot.hash & mask;
        while (slots_[i].indexPlusOne != 0) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }
}

} // namespace lumeno

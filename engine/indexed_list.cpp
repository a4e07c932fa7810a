#include "indexed_list.h"

#include <functional>
#include <stdexcept>

namespace lumeno {
namespace {

std::uint64_t hashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

// The upper half of the hash: the lower half picks the slot, so the upper half tells texts apart.
std::uint32_t tagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32U);
}

} // namespace

void IndexedList::clear() {
    texts_.clear();
    ends_.clear();
    slots_.clear();
}

std::string_view IndexedList::at(std::size_t index) const {
    if (index >= ends_.size()) {
        throw std::out_of_range("IndexedList::at");
    }
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(texts_).substr(begin, ends_[index] - begin);
}

std::vector<std::string> IndexedList::items() const {
    std::vector<std::string> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        all.emplace_back(at(i));
    }
    return all;
}

// The slot that holds `text`, or the empty slot where it would go. The table is never full.
std::size_t IndexedList::findSlot(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.used || (slot.hashTag == tag && slot.length == text.size() &&
                           std::string_view(texts_).substr(slot.begin, slot.length) == text)) {
            return i;
        }
    }
}

bool IndexedList::contains(std::string_view text) const {
    if (slots_.empty()) {
        return false;
    }
    return slots_[findSlot(text, hashOf(text))].used;
}

void IndexedList::append(std::string_view text) {
    // At most half full, so probes stay short.
    if ((size() + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::uint64_t hash = hashOf(text);
    Slot& slot = slots_[findSlot(text, hash)];
    const bool isNew = !slot.used; // a repeated text keeps pointing at its first place
    const std::size_t begin = texts_.size();
    texts_.append(text);
    ends_.push_back(texts_.size());
    if (isNew) {
        slot = {begin, static_cast<std::uint32_t>(text.size()), tagOf(hash), true};
    }
}

void IndexedList::grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.used) {
            continue;
        }
        std::size_t i = hashOf(std::string_view(texts_).substr(slot.begin, slot.length)) & mask;
        while (slots_[i].used) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }
}

} // namespace lumeno

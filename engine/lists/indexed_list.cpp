#include "indexed_list.h"

#include <bit>
#include <cstring>

namespace lumeno {
namespace {

// A hash of a short text read eight bytes at a time, its bits mixed at the end so that the low ones
// that place a slot depend on every byte. Each address found is hashed twice (the look-up ahead and
// the check), and a page dense with addresses spent as long in the standard library's byte-by-byte
// hash as in the rest of the check.
std::uint32_t hashOf(std::string_view text) {
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    constexpr int kRotation = 23;
    std::uint64_t hash = text.size() * kOdd;
    const auto mix = [&hash](std::uint64_t word) { hash = (std::rotl(hash, kRotation) ^ word) * kOdd; };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        mix(word);
    }
    if (at < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, text.size() - at);
        mix(word);
    }
    // The finalizer of MurmurHash3's 64-bit hash.
    hash ^= hash >> 33U;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33U;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33U;
    return static_cast<std::uint32_t>(hash);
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

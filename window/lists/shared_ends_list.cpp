/*
 * Stores each text as three lengths followed by only the bytes that differ from the text before
 * it. append() compares with last_ and writes to bytes_; at() starts from the nearest whole text
 * and replays readNext() up to the one wanted. The texts can therefore only be decoded in order
 * from a whole one.
 */
#include "shared_ends_list.h"

#include <algorithm>
#include <stdexcept>

namespace lumeno {
namespace {

constexpr unsigned kSevenBits = 0x7FU;
constexpr unsigned kMoreBytes = 0x80U;

} // namespace

void SharedEndsList::clear() {
    bytes_.clear();
    wholeStarts_.clear();
    last_.clear();
    size_ = 0;
}

void SharedEndsList::append(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = 0;
    // With start and end left at 0, this text decodes without its predecessor.
    if (size_ % kWholeEvery == 0) {
        wholeStarts_.push_back(bytes_.size());
    } else {
        const std::size_t most = std::min(text.size(), last_.size());
        while (start < most && text[start] == last_[start]) {
            ++start;
        }
        // Bounded by what the start left over, so the two shared parts never overlap: "aaa" after
        // "aa" gives start 2, end 0, own 1.
        while (end < most - start && text[text.size() - 1 - end] == last_[last_.size() - 1 - end]) {
            ++end;
        }
    }
    const std::size_t own = text.size() - start - end;
    appendLength(start);
    appendLength(end);
    appendLength(own);
    bytes_.append(text.data() + start, own);
    last_.assign(text);
    ++size_;
}

std::string SharedEndsList::at(std::size_t index) const {
    if (index >= size_) {
        throw std::out_of_range("SharedEndsList::at");
    }
    std::string text;
    std::string spare;
    std::size_t at = wholeStarts_[index / kWholeEvery];
    // Index 70 starts at text 64 and takes seven reads.
    for (std::size_t read = index - index % kWholeEvery; read <= index; ++read) {
        at = readNext(at, text, spare);
    }
    return text;
}

// Reads the text that starts at `at` into `text`, which holds the one before it (`spare` is room
// to build it in); returns where the next one starts.
std::size_t SharedEndsList::readNext(std::size_t at, std::string& text, std::string& spare) const {
    const std::size_t start = readLength(at);
    const std::size_t end = readLength(at);
    const std::size_t own = readLength(at);
    spare.assign(text, 0, start);
    spare.append(bytes_.data() + at, own);
    // The previous text must stay intact until here, hence the separate buffer and the swap.
    spare.append(text, text.size() - end, end);
    text.swap(spare);
    return at + own;
}

// Lengths in seven bits a byte, the low ones first: a length below 128 takes one byte.
void SharedEndsList::appendLength(std::size_t length) {
    // 300 becomes 0xAC, 0x02: the low seven bits (44) with the top bit set, then 2.
    while (length > kSevenBits) {
        bytes_.push_back(static_cast<char>((length & kSevenBits) | kMoreBytes));
        length >>= 7U;
    }
    bytes_.push_back(static_cast<char>(length));
}

std::size_t SharedEndsList::readLength(std::size_t& at) const {
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes_[at++]);
        length |= static_cast<std::size_t>(byte & kSevenBits) << shift;
        if ((byte & kMoreBytes) == 0) {
            return length;
        }
    }
}

} // namespace lumeno

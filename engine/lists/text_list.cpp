/*
 * Joins the texts in one buffer and notes where each ends; a text begins where the one before it
 * ends, so no lengths or separators are stored.
 */
#include "text_list.h"

#include <limits>
#include <stdexcept>

namespace lumeno {

void TextList::clear() {
    texts_.clear();
    ends_.clear();
}

namespace {

// Whether `more` bytes still fit a list that holds `held`.
bool fits(std::size_t held, std::size_t more) {
    // Subtracting avoids a sum that could wrap; both appends check here before adding bytes, so
    // held stays within the limit and end offsets fit 32 bits.
    return more <= std::numeric_limits<std::uint32_t>::max() - held;
}

} // namespace

void TextList::append(std::string_view text) {
    if (!fits(texts_.size(), text.size())) {
        throw std::length_error("TextList::append");
    }
    texts_.append(text.data(), text.size());
    ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
}

void TextList::appendAll(const TextList& other) {
    if (!fits(texts_.size(), other.texts_.size())) {
        throw std::length_error("TextList::appendAll");
    }
    const auto shift = static_cast<std::uint32_t>(texts_.size());
    texts_.append(other.texts_.data(), other.texts_.size());
    for (std::size_t i = 0; i < other.ends_.size(); ++i) {
        // With 10 bytes held before, an end of 4 in the other list becomes 14.
        ends_.push_back(shift + other.ends_[i]);
    }
}

std::string_view TextList::at(std::size_t index) const {
    if (index >= ends_.size()) {
        throw std::out_of_range("TextList::at");
    }
    // With ends 3, 3, 8, index 1 is an empty text and index 2 covers bytes 3 to 7.
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return {texts_.data() + begin, ends_[index] - begin};
}

std::vector<std::string> TextList::items() const {
    std::vector<std::string> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        all.emplace_back(at(i));
    }
    return all;
}

} // namespace lumeno

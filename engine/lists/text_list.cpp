#include "text_list.h"

#include <stdexcept>

namespace lumeno {

void TextList::clear() {
    texts_.clear();
    ends_.clear();
}

void TextList::append(std::string_view text) {
    texts_.append(text.data(), text.size());
    ends_.push_back(texts_.size());
}

void TextList::appendAll(const TextList& other) {
    const std::size_t shift = texts_.size();
    texts_.append(other.texts_.data(), other.texts_.size());
    for (std::size_t i = 0; i < other.ends_.size(); ++i) {
        ends_.push_back(shift + other.ends_[i]);
    }
}

std::string_view TextList::at(std::size_t index) const {
    if (index >= ends_.size()) {
        throw std::out_of_range("TextList::at");
    }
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

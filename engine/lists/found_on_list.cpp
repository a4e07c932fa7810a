#include "found_on_list.h"

namespace lumeno {

void FoundOnList::clear() {
    pages_.clear();
    pageOfEntry_.clear();
}

void FoundOnList::append(std::string_view page) {
    if (pages_.empty() || pages_.at(pages_.size() - 1) != page) {
        pages_.append(page);
    }
    pageOfEntry_.push_back(static_cast<std::uint32_t>(pages_.size() - 1));
}

void FoundOnList::appendAll(const FoundOnList& other) {
    for (std::size_t index = 0; index < other.size(); ++index) {
        append(other.at(index));
    }
}

} // namespace lumeno

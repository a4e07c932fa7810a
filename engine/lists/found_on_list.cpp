/*
 * Keeps one page text and one start index for each run of equal neighbours, while size_ counts the
 * entries themselves; at() finds an entry's run by binary search.
 */
#include "found_on_list.h"

#include <algorithm>
#include <stdexcept>

namespace lumeno {

void FoundOnList::clear() {
    pages_.clear();
    runStarts_.clear();
    size_ = 0;
}

void FoundOnList::append(std::string_view page) {
    if (pages_.empty() || pages_.at(pages_.size() - 1) != page) {
        pages_.append(page);
        runStarts_.push_back(size_);
    }
    ++size_;
}

void FoundOnList::appendAll(const FoundOnList& other) {
    for (std::size_t run = 0; run < other.runStarts_.size(); ++run) {
        const std::string_view page = other.pages_.at(run);
        if (pages_.empty() || pages_.at(pages_.size() - 1) != page) {
            pages_.append(page);
            // The other list counts from its own first entry, so its starts shift by size_, which
            // must stay unchanged until the loop ends: after 5 entries, start 2 becomes 7.
            runStarts_.push_back(size_ + other.runStarts_[run]);
        }
    }
    size_ += other.size_;
}

std::string_view FoundOnList::at(std::size_t index) const {
    if (index >= size_) {
        throw std::out_of_range("FoundOnList::at");
    }
    // The last run that starts at or before the entry; the first run starts at 0.
    const std::size_t* const starts = runStarts_.data();
    // With starts 0, 3, 7 and index 4, this points at the 7, so run 1 holds the entry.
    const std::size_t* const after = std::upper_bound(starts, starts + runStarts_.size(), index);
    return pages_.at(static_cast<std::size_t>(after - starts) - 1);
}

} // namespace lumeno

#pragma once

#include "found_on_list.h"
#include "indexed_list.h"

#include <cstddef>
#include <string_view>

namespace lumeno {

// What a task has found: the page list, the address list, and for each address the page it was
// first found on. The engine keeps them; a view only shows them.
class ScanResults {
public:
    void clear();

    // Appends `address` to the page list; false, changing nothing, when it is listed already.
    bool addPage(std::string_view address);
    // Appends `mail`, found on the page at `foundOn`; false, changing nothing, when it is listed
    // already.
    bool addMail(std::string_view mail, std::string_view foundOn);
    // Readies the look-up of `mail` for an addMail() a little later.
    void prefetchMail(std::string_view mail) const { mails_.prefetch(mail); }

    const IndexedList& pages() const { return pages_; }
    const IndexedList& mails() const { return mails_; }
    // The page the address at `index` of the mail list was first found on.
    std::string_view pageOfMail(std::size_t index) const { return mailFoundOn_.at(index); }

private:
    IndexedList pages_;
    IndexedList mails_;
    FoundOnList mailFoundOn_;
};

} // namespace lumeno

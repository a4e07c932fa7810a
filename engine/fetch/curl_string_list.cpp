#include "curl_string_list.h"

#include <new>

namespace lumeno::curl {

StringList::StringList(const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        // The head stays the same once there is one; on failure the list is left as it was.
        curl_slist* const head = curl_slist_append(list_.get(), item.c_str());
        if (head == nullptr) {
            throw std::bad_alloc();
        }
        static_cast<void>(list_.release());
        list_.reset(head);
    }
}

} // namespace lumeno::curl

#pragma once

#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace lumeno::curl {

// A libcurl string list, owned. libcurl reads some lists (CURLOPT_RESOLVE among them) again at
// every transfer, so a list must live as long as the handle it is set on.
class StringList {
public:
    explicit StringList(const std::vector<std::string>& items);

    // Null for an empty list, which is what libcurl takes for "none".
    curl_slist* get() const noexcept { return list_.get(); }

private:
    struct Cleanup {
        void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
    };
    std::unique_ptr<curl_slist, Cleanup> list_;
};

} // namespace lumeno::curl

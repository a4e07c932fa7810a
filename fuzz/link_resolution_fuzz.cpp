// Fuzzes link resolution on its own: any base, any link. A resolved address must be http or https,
// carry no fragment, keep its host in lower case, and resolve to itself again.

#include "fuzz_input.h"
#include "link_resolver.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [base, link] = lumeno::fuzz::split(data, size);
    const lumeno::LinkResolver resolver{std::string(base)};
    const auto resolved = resolver.resolve(link);
    if (!resolved) {
        return 0;
    }
    const bool httpOrHttps = resolved->starts_with("http://") || resolved->starts_with("https://");
    if (!httpOrHttps || resolved->find('#') != std::string::npos) {
        std::abort();
    }
    const std::size_t hostBegin = resolved->find("//") + 2;
    const std::size_t hostEnd = resolved->find_first_of("/?", hostBegin);
    const std::string authority = resolved->substr(hostBegin, hostEnd - hostBegin);
    const std::string host = authority.substr(authority.rfind('@') + 1); // user info keeps its case
    if (std::any_of(host.begin(), host.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        std::abort();
    }
    const auto again = lumeno::LinkResolver("http://other/").resolve(*resolved);
    if (!again || *again != *resolved) {
        std::abort();
    }
    return 0;
}

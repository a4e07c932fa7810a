// The pages a JSON report lists, for the tests of the command line's crawls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumeno::test {

// The "pages" list of a JSON report, one element a line as the writer puts it.
inline std::vector<std::string> listedPages(const std::string& json) {
    std::vector<std::string> pages;
    const std::size_t start = json.find("\"pages\": [");
    const std::size_t end = json.find(']', start);
    for (std::size_t at = json.find("\n    \"", start); at < end; at = json.find("\n    \"", at + 1)) {
        const std::size_t open = at + 6;
        pages.push_back(json.substr(open, json.find('"', open) - open));
    }
    return pages;
}

} // namespace lumeno::test

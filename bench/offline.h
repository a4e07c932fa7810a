#pragma once

#include "page_fetch.h"

#include <fstream>
#include <optional>
#include <string>

namespace lumeno::bench {

// The whole file at `path`, or nothing when it cannot be read.
inline std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    file.seekg(0, std::ios::end);
    text.resize(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

// The benchmarks of a single procedure work on a page in memory and never download anything.
class NoFetch : public PageFetch {
public:
    FetchedPage fetch(const std::string& /*url*/, const std::atomic<bool>& /*cancel*/) override {
        throw FetchError(otherFailure("this benchmark downloads nothing"));
    }
};

} // namespace lumeno::bench

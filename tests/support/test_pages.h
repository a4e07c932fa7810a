#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace lumeno::test {

// A page of tests/engine/task/pages, real-looking HTML the walk's and the decoders' tests read alike;
// empty when it is missing.
inline std::string readTestPage(const std::string& name) {
    std::ifstream file(std::string(LUMENO_TEST_PAGES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace lumeno::test

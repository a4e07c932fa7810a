#pragma once

#include "ascii.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace lumeno::test {

// A table row's name as a test name: GoogleTest allows letters, digits and '_' alone.
inline std::string testNameOf(std::string_view rowName) {
    std::string name;
    for (const char c : rowName) {
        name += ascii::isAlphanumeric(c) ? c : '_';
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over rows with a `name`: each test is named after its row.
struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return testNameOf(info.param.name);
    }
};

} // namespace lumeno::test

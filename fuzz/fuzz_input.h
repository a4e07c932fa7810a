#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumeno::fuzz {

// Splits a fuzzer's input at its first newline: the head picks a setting, the rest is the page.
struct SplitInput {
    std::string_view head;
    std::string_view rest;
};

inline SplitInput split(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) {
        return {{}, input};
    }
    return {input.substr(0, newline), input.substr(newline + 1)};
}

} // namespace lumeno::fuzz

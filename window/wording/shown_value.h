#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumeno {

// Appends `value` as the window shows numbers: one leading space where a minus sign would stand,
// then the decimal digits (1 → " 1", -3 → "-3").
void appendShownNumber(std::string& out, std::int64_t value);

// A fixed text followed directly by a text value: ("重复页:", "http://a/") → "重复页:http://a/".
std::string withText(std::string_view prefix, std::string_view value);

// `prefix` followed by `value` shown as a number: ("扫描到的网页:", 3) → "扫描到的网页: 3".
std::string withShownNumber(std::string_view prefix, std::int64_t value);

} // namespace lumeno

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeno {

// A value from outside (an input line, a page's address) as a message on a terminal shows it: a
// control byte or a byte of no UTF-8 character written as "\xHH", so that it cannot move the cursor
// or garble the line, and a value longer than `most` bytes cut at a character's end, with "...".
std::string printable(std::string_view value, std::size_t most = 300);

} // namespace lumeno

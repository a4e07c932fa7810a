#pragma once

#include <cstddef>

namespace lumeno {

// How much text the task's loops (the address walk, the link harvest) read between two looks at the
// stop: small enough that a stop is honoured at once, large enough that looking costs nothing.
constexpr std::size_t kCheckPointEvery = std::size_t{64} * 1024;

} // namespace lumeno

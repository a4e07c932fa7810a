#pragma once

#include <cstdint>

namespace lumeno {

// The open files a run of `parallel` requests in flight may hold at once: a socket per request, as
// many idle connections kept for reuse, a name look-up's pair of sockets per request while it looks
// up, and a few dozen beside (the output, the database, the loop's own descriptors).
std::uint64_t openFilesFor(int parallel);
// The widest run that `openFiles` allows; at least 1.
int widestWithin(std::uint64_t openFiles);

// Raises the soft limit of open files to the hard limit, as wide runs need; returns the soft limit
// now in force (unlimited as the largest number).
std::uint64_t raiseOpenFilesLimit();

} // namespace lumeno

#pragma once

#include "command_line.h"

namespace lumeno {

// Exit statuses.
inline constexpr int kExitAllStartPages = 0;
inline constexpr int kExitStartPageFailed = 1; // also an input line that is no address
inline constexpr int kExitUsage = 2;           // also a file that cannot be read or written
// A run stopped by a signal ends with 128 + its number, as shells report a program the signal
// ended: 130 after Ctrl+C, 143 after SIGTERM, 129 after SIGHUP.
inline constexpr int kExitSignalBase = 128;

// Runs the scans the options ask for and writes the result; returns the exit status.
int runCommand(const CliOptions& options);

} // namespace lumeno

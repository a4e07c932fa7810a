#pragma once

#include "command_line.h"

namespace lumeno {

// Exit statuses.
inline constexpr int kExitAllStartPages = 0;
inline constexpr int kExitStartPageFailed = 1;
inline constexpr int kExitUsage = 2;         // also a file that cannot be read or written
inline constexpr int kExitInterrupted = 130; // 128 + SIGINT, as shells report a program Ctrl+C ended

// Runs the scans the options ask for and writes the result; returns the exit status.
int runCommand(const CliOptions& options);

} // namespace lumeno

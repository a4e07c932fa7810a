#pragma once

#include "report_formats.h"

#include <string>
#include <vector>

namespace lumeno {

inline constexpr int kDefaultJobs = 8;
inline constexpr int kMaxJobs = 256;

// What the user asked for on the command line.
struct CliOptions {
    bool subPageMode = true;
    std::string marker = "@";
    OutputFormat format = OutputFormat::Text;
    std::string outputPath; // empty: standard output
    std::string inputPath;  // empty: none; "-": standard input
    bool quiet = false;
    int jobs = kDefaultJobs; // start addresses in progress together
    std::vector<std::string> addresses;
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    CliOptions options;
    std::string error; // for UsageError: what was wrong, one line
};

// Reads argv with getopt_long. Unknown options and missing option values are reported by getopt on
// standard error as usual, and come back as UsageError with an empty `error`.
ParsedCommandLine parseCommandLine(int argc, char** argv);

} // namespace lumeno

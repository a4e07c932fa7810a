#pragma once

#include "report_formats.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumeno {

inline constexpr int kDefaultJobs = 8;
inline constexpr int kMaxJobs = 256;

// What the user asked for on the command line.
struct CliOptions {
    // 0: the start page alone (current-page mode); 1: its links too (sub-page mode); from 2 on,
    // links followed on the start page's host level by level.
    int depth = 1;
    std::optional<std::size_t> maxPages; // empty: the default of the depth (kDefaultMaxPages from 2 on)
    bool ignoreRobots = false;
    double rate = 0; // requests a second to one host; 0: unpaced
    std::string userAgent;
    std::vector<std::string> headers;                 // "Name: value", checked
    std::optional<std::chrono::milliseconds> timeout; // empty: the fetch's default; zero: none
    std::chrono::milliseconds siteTime{0};            // the budget of each start address; zero: none
    bool noPrivate = false;
    std::string marker = "@";
    // Write only the addresses a person can write to (the Public Suffix List's judgement), and with
    // sameSite only those of the start page's own site; sameSite implies validOnly.
    bool validOnly = false;
    bool sameSite = false;
    OutputFormat format = OutputFormat::Text;
    std::string outputPath; // empty ("-" on the command line): standard output
    std::string inputPath;  // empty: none; "-": standard input
    bool quiet = false;
    // Resuming a database: scan again the start addresses whose start page failed.
    bool retryFailed = false;
    int jobs = kDefaultJobs; // start addresses in progress together
    std::vector<std::string> addresses;
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    CliOptions options;
    std::string error; // for UsageError: what was wrong, one line
};

// The cap on pages after the start page of a crawl deeper than one level, unless --max-pages says.
inline constexpr std::size_t kDefaultMaxPages = 1000;

// Reads argv with getopt_long. Every mistake, an unknown option or a missing value too, comes back as
// UsageError with its line in `error`, in the run's language; nothing is printed here.
ParsedCommandLine parseCommandLine(int argc, char** argv);

} // namespace lumeno

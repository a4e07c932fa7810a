#pragma once

#include "report_formats.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumeno {

// The width of a run. --parallel: requests in flight in all. 128 by default: behind answers that
// take 200 ms to 1 s, 128 requests at once keep 130 to 640 start addresses moving a second, millions
// a day, with a few hundred open files (within the soft limit of 1,024 most systems start
// with) and memory for a few hundred pages; a user with a long list and a system that allows more
// open files widens it. --per-host: as browsers keep it. --jobs: start addresses in progress
// together, as many as --parallel unless given, so that --parallel alone fills its width (each
// waiting task is a sleeping thread and its engine's lists: tens of KB).
inline constexpr int kDefaultParallel = 128;
inline constexpr int kMaxParallel = 10000;
inline constexpr int kDefaultPerHost = 6;
inline constexpr int kMaxPerHost = 64;
inline constexpr int kMaxJobs = kMaxParallel;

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
    bool runScripts = false; // each page's scripts run too (--scripts)
    OutputFormat format = OutputFormat::Text;
    std::string outputPath; // empty ("-" on the command line): standard output
    std::string inputPath;  // empty: none; "-": standard input
    bool quiet = false;
    // Resuming a database: scan again the start addresses whose start page failed.
    bool retryFailed = false;
    int jobs = 0; // start addresses in progress together; 0: as many as `parallel`
    int parallel = kDefaultParallel;
    int perHost = kDefaultPerHost;
    std::string caFile; // --cacert: empty, libcurl's own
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

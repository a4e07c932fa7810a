#include "command_line.h"

#include "ascii.h"
#include "cli_texts.h"
#include "printable.h"
#include "utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <getopt.h>

namespace lumeno {
namespace {

// Long options without a short one.
enum LongOnly : int {
    kMaxPages = 1000,
    kIgnoreRobots,
    kRate,
    kTimeout,
    kNoPrivate,
    kValidOnly,
    kSameSite,
    kRetryFailed,
    kSiteTime,
    kParallel,
    kPerHost,
    kCaCert,
    kScripts,
};

const option kLongOptions[] = {
    {"mode", required_argument, nullptr, 'm'},
    {"depth", required_argument, nullptr, 'd'},
    {"max-pages", required_argument, nullptr, kMaxPages},
    {"ignore-robots", no_argument, nullptr, kIgnoreRobots},
    {"rate", required_argument, nullptr, kRate},
    {"user-agent", required_argument, nullptr, 'A'},
    {"header", required_argument, nullptr, 'H'},
    {"timeout", required_argument, nullptr, kTimeout},
    {"site-time", required_argument, nullptr, kSiteTime},
    {"no-private", no_argument, nullptr, kNoPrivate},
    {"marker", required_argument, nullptr, 'M'},
    {"valid-only", no_argument, nullptr, kValidOnly},
    {"same-site", no_argument, nullptr, kSameSite},
    {"scripts", no_argument, nullptr, kScripts},
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"input", required_argument, nullptr, 'i'},
    {"jobs", required_argument, nullptr, 'j'},
    {"parallel", required_argument, nullptr, kParallel},
    {"per-host", required_argument, nullptr, kPerHost},
    {"cacert", required_argument, nullptr, kCaCert},
    {"quiet", no_argument, nullptr, 'q'},
    {"retry-failed", no_argument, nullptr, kRetryFailed},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A whole number from 1 to `most`, digits alone.
std::optional<int> countUpTo(std::string_view value, int most) {
    int count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || count < 1 || count > most) {
        return std::nullopt;
    }
    return count;
}

ParsedCommandLine usageError(std::string error) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.error = std::move(error);
    return parsed;
}

template <typename Number> std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A positive, finite number of seconds or requests: "2", "0.5".
std::optional<double> positiveNumber(std::string_view text) {
    const auto value = wholeNumber<double>(text);
    if (!value || !std::isfinite(*value) || *value <= 0) {
        return std::nullopt;
    }
    return value;
}

// A time budget: a positive number of seconds, or of minutes or hours with "m" or "h" after it
// ("90", "1.5m", "2h"); a week at most.
std::optional<std::chrono::milliseconds> budget(std::string_view text) {
    double unit = 1;
    if (text.ends_with('s') || text.ends_with('m') || text.ends_with('h')) {
        unit = text.back() == 'h' ? 3600 : text.back() == 'm' ? 60 : 1;
        text.remove_suffix(1);
    }
    const auto number = positiveNumber(text);
    if (!number || *number * unit > 7.0 * 24 * 60 * 60) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(*number * unit * 1000)));
}

// HTTP's token characters, of which a header's name is made.
bool isTokenCharacter(char c) {
    return ascii::isAlphanumeric(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// "Name: value": a name of token characters, a colon, and a value on one line.
bool isHeader(std::string_view header) {
    const std::size_t colon = header.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
        return false;
    }
    const std::string_view name = header.substr(0, colon);
    for (const char c : name) {
        if (!isTokenCharacter(c)) {
            return false;
        }
    }
    return header.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The option getopt stopped at, as it was written: a long one whole, a short one alone even where
// it was grouped with others ("-qx").
std::string offendingOption(char** argv) {
    const std::string_view last = argv[optind - 1];
    if (last.starts_with("--") || optopt == 0) {
        return std::string(last.substr(0, last.find('=')));
    }
    return std::string("-") + static_cast<char>(optopt);
}

// A usage error about an option's value, in the user's language.
ParsedCommandLine badValue(const char* message, std::string_view value) {
    return usageError(filled(translated(message), {value}));
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    std::optional<bool> subPageMode;
    std::optional<int> depth;
    optind = 1; // so that the parser may run more than once in a process
    for (;;) {
        // The leading ":" and opterr off: the program says what was wrong itself, in the run's language.
        opterr = 0;
        const int chosen = getopt_long(argc, argv, ":m:d:A:H:M:f:o:i:j:qhV", kLongOptions, nullptr);
        if (chosen == -1) {
            break;
        }
        const std::string_view value = optarg != nullptr ? optarg : "";
        switch (chosen) {
        case 'm':
            if (value != "sub" && value != "current") {
                return badValue(cli_texts::kBadMode, value);
            }
            subPageMode = value == "sub";
            break;
        case 'd':
            depth = wholeNumber<int>(value);
            if (!depth || *depth < 0) {
                return badValue(cli_texts::kBadDepth, value);
            }
            break;
        case kMaxPages:
            options.maxPages = wholeNumber<std::size_t>(value);
            if (!options.maxPages) {
                return badValue(cli_texts::kBadMaxPages, value);
            }
            break;
        case kIgnoreRobots:
            options.ignoreRobots = true;
            break;
        case kRate: {
            const auto rate = positiveNumber(value);
            // A request a day at the slowest (a smaller rate would overflow the pause between
            // requests, and means none at all); a million a second at the fastest.
            if (!rate || *rate < 1.0 / (24 * 60 * 60) || *rate > 1e6) {
                return badValue(cli_texts::kBadRate, value);
            }
            options.rate = *rate;
            break;
        }
        case 'A':
            if (value.find_first_of("\r\n") != std::string_view::npos) {
                return usageError(translated(cli_texts::kBadUserAgent));
            }
            options.userAgent = value;
            break;
        case 'H':
            if (!isHeader(value)) {
                return badValue(cli_texts::kBadHeader, value);
            }
            options.headers.emplace_back(value);
            break;
        case kTimeout: {
            // 0 is no limit at all. A day at most: longer would overflow libcurl's milliseconds, and
            // means "no limit" anyway.
            const auto seconds = wholeNumber<double>(value);
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 24.0 * 60 * 60) {
                return badValue(cli_texts::kBadTimeout, value);
            }
            options.timeout = std::chrono::milliseconds(static_cast<long long>(std::ceil(*seconds * 1000)));
            break;
        }
        case kSiteTime: {
            const auto siteTime = budget(value);
            if (!siteTime) {
                return badValue(cli_texts::kBadSiteTime, value);
            }
            options.siteTime = *siteTime;
            break;
        }
        case kNoPrivate:
            options.noPrivate = true;
            break;
        case 'M':
            // The address walk looks for one character; any other marker would find nothing.
            if (!utf8::isSingleCharacter(value)) {
                return badValue(cli_texts::kBadMarker, printable(value));
            }
            options.marker = value;
            break;
        case kValidOnly:
            options.validOnly = true;
            break;
        case kSameSite:
            options.sameSite = true;
            options.validOnly = true;
            break;
        case kScripts:
            options.runScripts = true;
            break;
        case 'f':
            if (value == "text") {
                options.format = OutputFormat::Text;
            } else if (value == "csv") {
                options.format = OutputFormat::Csv;
            } else if (value == "json") {
                options.format = OutputFormat::Json;
            } else if (value == "jsonl") {
                options.format = OutputFormat::Jsonl;
            } else if (value == "sqlite") {
                options.format = OutputFormat::Sqlite;
            } else {
                return badValue(cli_texts::kBadFormat, value);
            }
            break;
        case 'o':
            if (value.empty()) {
                return usageError(translated(cli_texts::kEmptyOutput));
            }
            // "-" is standard output, as tools write it.
            options.outputPath = value == "-" ? std::string() : std::string(value);
            break;
        case 'i':
            options.inputPath = value;
            break;
        case 'j': {
            const std::optional<int> jobs = countUpTo(value, kMaxJobs);
            if (!jobs) {
                return badValue(cli_texts::kBadJobs, value);
            }
            options.jobs = *jobs;
            break;
        }
        case kParallel: {
            const std::optional<int> parallel = countUpTo(value, kMaxParallel);
            if (!parallel) {
                return badValue(cli_texts::kBadParallel, value);
            }
            options.parallel = *parallel;
            break;
        }
        case kPerHost: {
            const std::optional<int> perHost = countUpTo(value, kMaxPerHost);
            if (!perHost) {
                return badValue(cli_texts::kBadPerHost, value);
            }
            options.perHost = *perHost;
            break;
        }
        case kCaCert:
            if (value.empty()) {
                return badValue(cli_texts::kBadCaCert, value);
            }
            options.caFile = value;
            break;
        case 'q':
            options.quiet = true;
            break;
        case kRetryFailed:
            options.retryFailed = true;
            break;
        case 'h':
            parsed.action = ParsedCommandLine::Action::Help;
            return parsed;
        case 'V':
            parsed.action = ParsedCommandLine::Action::Version;
            return parsed;
        case ':':
            return badValue(cli_texts::kMissingValue, offendingOption(argv));
        default: {
            // glibc names a long option given a value it takes none ("--quiet=1") in optopt.
            const bool valueNotTaken = optopt != 0 && std::string_view(argv[optind - 1]).starts_with("--");
            return badValue(valueNotTaken ? cli_texts::kValueNotTaken : cli_texts::kUnknownOption,
                            offendingOption(argv));
        }
        }
    }
    // --mode is --depth 0 or 1 by another name; the two may not disagree.
    if (depth && subPageMode && (*depth >= 1) != *subPageMode) {
        return usageError(translated(cli_texts::kModeAgainstDepth));
    }
    // A database is a file: it cannot be streamed, and resuming reads it back.
    if (options.format == OutputFormat::Sqlite && options.outputPath.empty()) {
        return usageError(translated(cli_texts::kSqliteNeedsOutput));
    }
    options.depth = depth.value_or(subPageMode.value_or(true) ? 1 : 0);
    options.addresses.assign(argv + optind, argv + argc);
    if (options.addresses.empty() && options.inputPath.empty()) {
        return usageError(translated(cli_texts::kNoAddress));
    }
    return parsed;
}

} // namespace lumeno

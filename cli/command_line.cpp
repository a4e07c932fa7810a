#include "command_line.h"

#include "ascii.h"
#include "cli_texts.h"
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
    {"no-private", no_argument, nullptr, kNoPrivate},
    {"marker", required_argument, nullptr, 'M'},
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"input", required_argument, nullptr, 'i'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A whole number from 1 to kMaxJobs, digits alone.
std::optional<int> jobCount(std::string_view value) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || jobs < 1 || jobs > kMaxJobs) {
        return std::nullopt;
    }
    return jobs;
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

std::string quoted(std::string_view value) {
    return "\"" + std::string(value) + "\"";
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    std::optional<bool> subPageMode;
    std::optional<int> depth;
    optind = 1; // so that the parser may run more than once in a process
    for (;;) {
        const int chosen = getopt_long(argc, argv, "m:d:A:H:M:f:o:i:j:qhV", kLongOptions, nullptr);
        if (chosen == -1) {
            break;
        }
        const std::string_view value = optarg != nullptr ? optarg : "";
        switch (chosen) {
        case 'm':
            if (value != "sub" && value != "current") {
                return usageError(std::string(cli_texts::kBadMode) + std::string(value));
            }
            subPageMode = value == "sub";
            break;
        case 'd':
            depth = wholeNumber<int>(value);
            if (!depth || *depth < 0) {
                return usageError(std::string(cli_texts::kBadDepth) + quoted(value));
            }
            break;
        case kMaxPages:
            options.maxPages = wholeNumber<std::size_t>(value);
            if (!options.maxPages) {
                return usageError(std::string(cli_texts::kBadMaxPages) + quoted(value));
            }
            break;
        case kIgnoreRobots:
            options.ignoreRobots = true;
            break;
        case kRate: {
            const auto rate = positiveNumber(value);
            if (!rate) {
                return usageError(std::string(cli_texts::kBadRate) + quoted(value));
            }
            options.rate = *rate;
            break;
        }
        case 'A':
            if (value.find_first_of("\r\n") != std::string_view::npos) {
                return usageError(std::string(cli_texts::kBadUserAgent));
            }
            options.userAgent = value;
            break;
        case 'H':
            if (!isHeader(value)) {
                return usageError(std::string(cli_texts::kBadHeader) + quoted(value));
            }
            options.headers.emplace_back(value);
            break;
        case kTimeout: {
            const auto seconds = positiveNumber(value);
            // A day at most: longer would overflow libcurl's milliseconds, and means "no limit" anyway.
            if (!seconds || *seconds > 24.0 * 60 * 60) {
                return usageError(std::string(cli_texts::kBadTimeout) + quoted(value));
            }
            options.timeout = std::chrono::milliseconds(static_cast<long long>(std::ceil(*seconds * 1000)));
            break;
        }
        case kNoPrivate:
            options.noPrivate = true;
            break;
        case 'M':
            // The address walk looks for one character; any other marker would find nothing.
            if (!utf8::isSingleCharacter(value)) {
                return usageError(std::string(cli_texts::kBadMarker) + quoted(value));
            }
            options.marker = value;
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
            } else {
                return usageError(std::string(cli_texts::kBadFormat) + std::string(value));
            }
            break;
        case 'o':
            options.outputPath = value;
            break;
        case 'i':
            options.inputPath = value;
            break;
        case 'j': {
            const std::optional<int> jobs = jobCount(value);
            if (!jobs) {
                return usageError(std::string(cli_texts::kBadJobs) + "\"" + std::string(value) + "\"");
            }
            options.jobs = *jobs;
            break;
        }
        case 'q':
            options.quiet = true;
            break;
        case 'h':
            parsed.action = ParsedCommandLine::Action::Help;
            return parsed;
        case 'V':
            parsed.action = ParsedCommandLine::Action::Version;
            return parsed;
        default:
            return usageError({}); // getopt has said what was wrong
        }
    }
    // --mode is --depth 0 or 1 by another name; the two may not disagree.
    if (depth && subPageMode && (*depth >= 1) != *subPageMode) {
        return usageError(std::string(cli_texts::kModeAgainstDepth));
    }
    options.depth = depth.value_or(subPageMode.value_or(true) ? 1 : 0);
    options.addresses.assign(argv + optind, argv + argc);
    if (options.addresses.empty() && options.inputPath.empty()) {
        return usageError(cli_texts::kNoAddress);
    }
    return parsed;
}

} // namespace lumeno

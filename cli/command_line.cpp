#include "command_line.h"

#include "cli_texts.h"
#include "utf8.h"

#include <charconv>
#include <optional>
#include <string_view>

#include <getopt.h>

namespace lumeno {
namespace {

const option kLongOptions[] = {
    {"mode", required_argument, nullptr, 'm'},   {"marker", required_argument, nullptr, 'M'},
    {"format", required_argument, nullptr, 'f'}, {"output", required_argument, nullptr, 'o'},
    {"input", required_argument, nullptr, 'i'},  {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},        {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0},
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

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    optind = 1; // so that the parser may run more than once in a process
    for (;;) {
        const int chosen = getopt_long(argc, argv, "m:M:f:o:i:j:qhV", kLongOptions, nullptr);
        if (chosen == -1) {
            break;
        }
        const std::string_view value = optarg != nullptr ? optarg : "";
        switch (chosen) {
        case 'm':
            if (value != "sub" && value != "current") {
                return usageError(std::string(cli_texts::kBadMode) + std::string(value));
            }
            options.subPageMode = value == "sub";
            break;
        case 'M':
            // The address walk looks for one character; any other marker would find nothing.
            if (!utf8::isSingleCharacter(value)) {
                return usageError(std::string(cli_texts::kBadMarker) + "\"" + std::string(value) + "\"");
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
    options.addresses.assign(argv + optind, argv + argc);
    if (options.addresses.empty() && options.inputPath.empty()) {
        return usageError(cli_texts::kNoAddress);
    }
    return parsed;
}

} // namespace lumeno

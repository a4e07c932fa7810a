#include "run_command.h"

#include "cli_texts.h"
#include "curl_fetch.h"
#include "interrupt_watch.h"
#include "printer_view.h"
#include "public_address.h"
#include "report_formats.h"
#include "scan_engine.h"
#include "start_address_input.h"
#include "start_runs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace lumeno {
namespace {

using FileCloser = int (*)(std::FILE*);
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

void printError(std::string_view what, std::string_view reason) {
    std::fprintf(stderr, "%s: %.*s: %.*s\n", cli_texts::kProgramName, static_cast<int>(what.size()), what.data(),
                 static_cast<int>(reason.size()), reason.data());
}

// Opened before the scans, so that a wrong path is reported at once, not after an hour's crawl.
OutputFile openOutput(const std::string& path) {
    if (path.empty()) {
        return {stdout, [](std::FILE*) { return 0; }};
    }
    return {std::fopen(path.c_str(), "wb"), &std::fclose};
}

FetchOptions fetchOptionsOf(const CliOptions& options) {
    FetchOptions fetch;
    fetch.userAgent = options.userAgent;
    fetch.headers = options.headers;
    fetch.pageTimeout = options.timeout;
    if (options.noPrivate) {
        fetch.mayConnectTo = isPublicAddress;
    }
    if (options.rate > 0) {
        fetch.hostInterval = std::chrono::microseconds(static_cast<long long>(std::ceil(1e6 / options.rate)));
    }
    // robots.txt speaks to crawlers that follow links on their own; one level down, the user named
    // the start page and its links are what was asked for.
    fetch.honourRobots = options.depth >= 2 && !options.ignoreRobots;
    return fetch;
}

CrawlLimits crawlLimitsOf(const CliOptions& options) {
    CrawlLimits limits;
    limits.depth = std::max(options.depth, 1);
    if (options.maxPages) {
        limits.maxPages = *options.maxPages;
    } else if (options.depth >= 2) {
        limits.maxPages = kDefaultMaxPages;
    }
    return limits;
}

bool writeAll(OutputFile output, const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), output.get()) == text.size();
    const bool flushed = std::fflush(output.get()) == 0;
    return written && flushed && std::fclose(output.release()) == 0;
}

} // namespace

int runCommand(const CliOptions& options) {
    std::vector<std::string> startAddresses = options.addresses;
    if (!options.inputPath.empty()) {
        try {
            readStartAddresses(options.inputPath, startAddresses);
        } catch (const std::system_error& failure) {
            printError(std::string(cli_texts::kCannotRead) + options.inputPath, failure.code().message());
            return kExitUsage;
        }
    }
    OutputFile output = openOutput(options.outputPath);
    if (!output) {
        printError(std::string(cli_texts::kCannotWrite) + options.outputPath, std::strerror(errno));
        return kExitUsage;
    }

    ProgressLine progress(stderr, !options.quiet && isatty(STDERR_FILENO) == 1);
    PrinterView view(options.marker, options.depth >= 1, progress);
    CurlFetch fetch(fetchOptionsOf(options));
    ScanEngine engine(view, fetch);
    engine.setCrawlLimits(crawlLimitsOf(options));
    RunReport report;
    {
        const InterruptWatch interrupt(engine);
        report = runStartAddresses(startAddresses, engine, view, interrupt);
    }
    progress.clear();

    if (!writeAll(std::move(output), formattedReport(options.format, report))) {
        const std::string where = options.outputPath.empty() ? cli_texts::kStandardOutput : options.outputPath;
        printError(std::string(cli_texts::kCannotWrite) + where, std::strerror(errno));
        return kExitUsage;
    }
    if (report.interrupted) {
        return kExitInterrupted;
    }
    return report.startPageFailed ? kExitStartPageFailed : kExitAllStartPages;
}

} // namespace lumeno

#include "run_command.h"

#include "address_selection.h"
#include "cli_texts.h"
#include "failure_words.h"
#include "helper_renderer.h"
#include "interrupt_watch.h"
#include "line_output.h"
#include "open_files.h"
#include "printable.h"
#include "public_address.h"
#include "report_writer.h"
#include "run_progress.h"
#include "sqlite_report.h"
#include "start_address_runs.h"
#include "start_address_source.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {
namespace {

// "lumeno-mailscan-cli: cannot write FILE: REASON", the file and the reason placed by the
// translation: one sentence in the user's language, the system's reason (strerror) in it too.
void printError(const char* message, std::string_view file, std::string_view reason) {
    const std::string line = filled(translated(message), {printable(file), reason});
    std::fprintf(stderr, "%s: %s\n", cli_texts::kProgramName, line.c_str());
}

// The output file, opened before the scans, so that a wrong path is reported at once, not after an
// hour's crawl.
class OutputFile {
public:
    explicit OutputFile(const std::string& path) {
        if (!path.empty()) {
            fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            owned_ = true;
        }
    }
    ~OutputFile() {
        if (owned_ && fd_ >= 0) {
            ::close(fd_);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&&) = delete;
    OutputFile& operator=(OutputFile&&) = delete;

    int fd() const { return fd_; }
    // Closes a file of its own, so that an error of the file system's last write is seen; 0 or errno.
    int close() {
        if (!owned_ || fd_ < 0) {
            return 0;
        }
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_ = STDOUT_FILENO;
    bool owned_ = false;
};

FetchOptions fetchOptionsOf(const CliOptions& options) {
    FetchOptions fetch;
    fetch.userAgent = options.userAgent;
    fetch.headers = options.headers;
    if (options.timeout) {
        fetch.pageTimeout = *options.timeout;
    }
    if (options.noPrivate) {
        fetch.mayConnectTo = isPublicAddress;
    }
    if (options.rate > 0) {
        fetch.hostInterval = std::chrono::microseconds(static_cast<long long>(std::ceil(1e6 / options.rate)));
    }
    // robots.txt speaks to crawlers that follow links on their own; one level down, the user named
    // the start page and its links are what was asked for.
    fetch.honourRobots = options.depth >= 2 && !options.ignoreRobots;
    fetch.caFile = options.caFile;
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

// Whether the output file is the one the start addresses are read from, however either is named
// ("-" being standard input): opening it for writing would empty the list before it is read.
bool outputIsTheInput(const CliOptions& options) {
    if (options.inputPath.empty() || options.outputPath.empty()) {
        return false;
    }
    struct stat input {};
    struct stat output {};
    const int read = options.inputPath == "-" ? fstat(STDIN_FILENO, &input) : stat(options.inputPath.c_str(), &input);
    return read == 0 && stat(options.outputPath.c_str(), &output) == 0 && input.st_dev == output.st_dev &&
           input.st_ino == output.st_ino;
}

// The width asked for, within the open files the system allows once the soft limit is raised to the
// hard one; narrower, and said so, when it cannot be had.
TransferWidth widthOf(const CliOptions& options) {
    TransferWidth width{options.parallel, options.perHost};
    const std::uint64_t allowed = raiseOpenFilesLimit();
    const std::uint64_t needed = openFilesFor(options.parallel);
    if (needed > allowed) {
        width.inAll = widestWithin(allowed);
        const std::string message =
            filled(translated(cli_texts::kWidthCut), {std::to_string(options.parallel), std::to_string(needed),
                                                      std::to_string(allowed), std::to_string(width.inAll)});
        std::fprintf(stderr, "%s: %s\n", cli_texts::kProgramName, message.c_str());
    }
    return width;
}

} // namespace

int runCommand(const CliOptions& options) {
    if (outputIsTheInput(options)) {
        printError(cli_texts::kCannotWrite, options.outputPath, translated(cli_texts::kOutputIsInput));
        return kExitUsage;
    }
    // A CA file named but not there would fail every https page one by one: said once, at the start.
    if (!options.caFile.empty() && access(options.caFile.c_str(), R_OK) != 0) {
        printError(cli_texts::kCannotRead, options.caFile, std::strerror(errno));
        return kExitUsage;
    }
    RunSettings settings;
    if (options.runScripts) {
        settings.renderHelper = renderHelperBesideProgram();
        if (access(settings.renderHelper.c_str(), X_OK) != 0) {
            printError(cli_texts::kNoRenderHelper, settings.renderHelper, std::strerror(errno));
            return kExitUsage;
        }
    }
    const TransferWidth width = widthOf(options);
    ProgressLine progressLine(stderr, !options.quiet && isatty(STDERR_FILENO) == 1);
    RunProgress progress(progressLine);
    std::optional<StartAddressSource> source;
    try {
        source.emplace(options.addresses, options.inputPath, [&](std::string_view line) {
            progress.failure(line);
            progress.startAddressDone();
        });
    } catch (const std::system_error& failure) {
        printError(cli_texts::kCannotRead, options.inputPath, failure.code().message());
        return kExitUsage;
    }
    if (source->count()) {
        progress.setStartAddressCount(*source->count());
    }
    std::optional<SqliteReport> database;
    if (options.format == OutputFormat::Sqlite) {
        try {
            database.emplace(options.outputPath);
        } catch (const DatabaseError& failure) {
            printError(cli_texts::kCannotWrite, options.outputPath, databaseFailureMessage(failure.failure()));
            return kExitUsage;
        }
        // Resuming: the start addresses the database holds are this run's first ones, done already.
        const std::vector<std::string>& committed = database->committedStarts();
        for (std::size_t index = 0; index < committed.size(); ++index) {
            const std::optional<std::string> next = source->next();
            // Stored as UTF-8 alone (sqlite_report.h): compared as it was stored.
            if (!next || utf8::percentEscaped(*next) != committed[index]) {
                printError(
                    cli_texts::kCannotWrite, options.outputPath,
                    filled(translated(cli_texts::kOtherRun, committed.size()), {std::to_string(committed.size())}));
                return kExitUsage;
            }
            progress.startAddressDone();
        }
    }
    // A database is no stream: its file is SQLite's alone.
    OutputFile outputFile(database ? std::string() : options.outputPath);
    if (outputFile.fd() < 0) {
        printError(cli_texts::kCannotWrite, options.outputPath, std::strerror(errno));
        return kExitUsage;
    }

    LineOutput output(outputFile.fd());
    std::optional<ReportWriter> writer;
    if (!database) {
        writer.emplace(options.format, output);
    }
    std::optional<AddressSelection> selection;
    if (options.validOnly) {
        selection.emplace(options.marker);
        if (database) {
            try {
                for (const std::string& written : database->committedAddresses()) {
                    selection->rememberWritten(written);
                }
            } catch (const DatabaseError& failure) {
                printError(cli_texts::kCannotWrite, options.outputPath, databaseFailureMessage(failure.failure()));
                return kExitUsage;
            }
        }
    }
    settings.marker = options.marker;
    settings.subPageMode = options.depth >= 1;
    settings.crawlLimits = crawlLimitsOf(options);
    settings.validOnly = options.validOnly;
    settings.sameSite = options.sameSite;
    // As many tasks as requests may be in flight, unless told: --parallel alone fills its width. No
    // more than the start addresses, when their number is known.
    settings.jobs = options.jobs != 0 ? options.jobs : width.inAll;
    if (source->count()) {
        settings.jobs = static_cast<int>(std::clamp<std::size_t>(*source->count(), 1, settings.jobs));
    }
    settings.width = width;
    settings.fetch = fetchOptionsOf(options);
    StartAddressRuns runs(settings, progress);
    bool startPageFailed = false;
    int signal = 0;
    {
        // Watched until the output is written: a signal while the JSON document is written must not
        // cut it short.
        const InterruptWatch interrupt([&runs] { runs.requestStop(); });
        // Results to the terminal that shows the progress never share its line.
        const bool besideProgress = options.outputPath.empty() && progressLine.enabled() && isatty(STDOUT_FILENO) == 1;
        runs.run(*source, [&](StartAddressResult&& result) {
            startPageFailed = startPageFailed || result.startPageFailed;
            if (selection) {
                selection->apply(result);
            }
            if (database) {
                database->add(result);
            } else if (besideProgress) {
                progressLine.writeBeside([&] { writer->add(result); });
            } else {
                writer->add(result);
            }
            // A full disk or a closed pipe will not take the rest either: stop at once rather than
            // download what cannot be written.
            if (output.error() != 0 || (database && database->error())) {
                runs.requestStop();
            }
        });
        signal = interrupt.signalNumber();
        // The tasks have ended, and their progress with them: the document starts a line of its own.
        progressLine.clear();
        if (writer) {
            writer->finish(signal != 0,
                           selection ? std::optional<DroppedAddresses>(selection->dropped()) : std::nullopt);
        }
    }

    if (database && database->error()) {
        printError(cli_texts::kCannotWrite, options.outputPath, databaseFailureMessage(*database->error()));
        return kExitUsage;
    }
    startPageFailed = startPageFailed || (database && database->committedStartPageFailed());
    const int writeError = output.error() != 0 ? output.error() : outputFile.close();
    // Standard output closed by its reader (`| head`): it has what it wanted; end quietly, with the
    // status of a program that SIGPIPE ended, as other tools end there.
    if (writeError == EPIPE && options.outputPath.empty()) {
        return kExitSignalBase + SIGPIPE;
    }
    if (writeError != 0) {
        const std::string where =
            options.outputPath.empty() ? translated(cli_texts::kStandardOutput) : options.outputPath;
        printError(cli_texts::kCannotWrite, where, std::strerror(writeError));
        return kExitUsage;
    }
    if (source->readError() != 0) {
        const std::string what = options.inputPath == "-" ? "-" : options.inputPath;
        printError(cli_texts::kCannotRead, what, std::strerror(source->readError()));
        return kExitUsage;
    }
    if (signal != 0) {
        return kExitSignalBase + signal;
    }
    return startPageFailed || source->skippedLines() ? kExitStartPageFailed : kExitAllStartPages;
}

} // namespace lumeno

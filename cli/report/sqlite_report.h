#pragma once

#include "report_writer.h"
#include "run_report.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;

namespace lumeno {

// The options of a run that shape its results, by name ("--depth", "version") with their values as
// text, in the order a refusal names the first that differs.
using RunOptions = std::vector<std::pair<std::string, std::string>>;

// Why a database is not taken for this run's, for the front end to word.
struct DatabaseRefusal : std::runtime_error {
    enum class Reason {
        NotOurs,      // a database of another program (or of none: a file of other tables)
        OlderSchema,  // of an earlier version of this program, whose tables mean other things
        NewerSchema,  // of a later version
        OtherOptions, // of a run with other options: `option` was `recorded`, this run `given`
    };
    DatabaseRefusal(Reason why, std::string option = {}, std::string recorded = {}, std::string given = {})
        : std::runtime_error("database refused")
        , reason(why)
        , option(std::move(option))
        , recorded(std::move(recorded))
        , given(std::move(given)) {}
    Reason reason;
    std::string option;
    std::string recorded;
    std::string given;
};

// Why the database failed, as values the command line words: a kind, the system's errno behind it
// (0 when there is none) and SQLite's own message.
struct DatabaseFailure {
    enum class Kind {
        NotADatabase, // the file holds something else
        Damaged,      // a database, but its pages do not hold together
        Locked,       // another program holds it locked past the wait
        ReadOnly,     // it may be read, not written
        Full,         // the disk (or the database's own limit) is full
        System,       // a system call failed: `systemError` says why
        Other,        // anything else: `libraryMessage` says what
    };
    Kind kind = Kind::Other;
    int systemError = 0;
    std::string libraryMessage;
};

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(DatabaseFailure failure)
        : std::runtime_error(failure.libraryMessage)
        , failure_(std::move(failure)) {}
    const DatabaseFailure& failure() const noexcept { return failure_; }

private:
    DatabaseFailure failure_;
};

// A run's results in an SQLite database, a start address's results committed in one transaction as
// soon as they are final, in input order, so that a run killed at any moment leaves the results of
// a prefix of its start addresses, whole. The same command run again goes on where it stopped: the
// start addresses already committed are not scanned again, and the database ends as one run's.
// The file is marked as this program's (PRAGMA application_id) and its tables' version is PRAGMA
// user_version: a database of another program, or of tables of another version, is refused.
//
//   options(name, value)                   the options the run was started with that shape its
//                                          results: a resume with others is refused
//   starts(position, start, outcome, invalid, other_site, same_address)
//                                          every start address done, in input order; outcome
//                                          "scanned" or "start-page-failed"; under --valid-only
//                                          the addresses left out of it, by why (else NULL)
//   addresses(position, address, page, start)
//                                          each address once, with the first page it was found on
//                                          and its start address, in the order text lists them
//   failures(start, page, kind, status, message), skipped(start, page, kind, message)
//                                          by their start address
//
// `start` is everywhere the start address as given (starts.start, each once). Every text is stored
// as UTF-8: a byte of no character as "%HH", as JSON writes it.
class SqliteReport final : public ReportWriter {
public:
    // Opens the database at `path`, creating it and its tables when missing, and records `options`
    // in a new one. Throws DatabaseRefusal for a database not this run's to go on with, and
    // DatabaseError when it cannot be opened or read.
    SqliteReport(const std::string& path, const RunOptions& options);
    ~SqliteReport() override;
    SqliteReport(const SqliteReport&) = delete;
    SqliteReport& operator=(const SqliteReport&) = delete;
    SqliteReport(SqliteReport&&) = delete;
    SqliteReport& operator=(SqliteReport&&) = delete;

    struct CommittedStart {
        std::string start;
        bool startPageFailed = false;
    };
    // The start addresses an earlier run committed, in input order: the run goes on after them.
    const std::vector<CommittedStart>& committedStarts() const { return committedStarts_; }
    // Whether a committed start address's start page failed, those scanned again aside.
    bool committedStartPageFailed() const;
    // A committed start address, as committedStarts() holds it, to be scanned again (--retry-failed):
    // its result replaces the rows it has.
    void scanAgain(const std::string& start) { again_.insert(start); }
    // The addresses an earlier run committed, in order: a run that resumes under --valid-only knows
    // them as written. Throws DatabaseError.
    std::vector<std::string> committedAddresses() const;

    // Commits the results of the next start address (or of one scanned again). A result a stop cut
    // short is not final and is not committed, nor anything after it: the run that resumes scans
    // them.
    void add(const StartAddressResult& result) override;
    void finish(const RunEnd& end) override;
    bool failed() const override { return error_.has_value(); }
    // The first failure (a full disk, a file that is no database), if there was one.
    const std::optional<DatabaseFailure>& error() const { return error_; }

private:
    void execute(const char* sql);
    void create(const RunOptions& options);
    void checkOptions(const RunOptions& options);
    void readStarts();
    void commit(const StartAddressResult& result, bool again);

    sqlite3* database_ = nullptr;
    std::vector<CommittedStart> committedStarts_;
    std::unordered_set<std::string> again_;
    std::size_t nextPosition_ = 0;
    bool cutShort_ = false;
    std::optional<DatabaseFailure> error_;
};

} // namespace lumeno

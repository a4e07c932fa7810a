#pragma once

#include "run_report.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace lumeno {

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
//
//   starts(position, start, outcome)       every start address done, in input order; outcome
//                                          "scanned" or "start-page-failed"
//   addresses(position, address, page, start)
//                                          each address once, with the first page it was found on
//                                          and its start address, in the order text lists them
//   failures(start, page, kind, status, message), skipped(start, page, kind, message)
//                                          by the position of their start address
// Every text is stored as UTF-8: a byte of no character as "%HH", as JSON writes it.
class SqliteReport {
public:
    // Opens the database at `path`, creating it and its tables when missing. Throws DatabaseError
    // when it cannot.
    explicit SqliteReport(const std::string& path);
    ~SqliteReport();
    SqliteReport(const SqliteReport&) = delete;
    SqliteReport& operator=(const SqliteReport&) = delete;
    SqliteReport(SqliteReport&&) = delete;
    SqliteReport& operator=(SqliteReport&&) = delete;

    // The start addresses an earlier run committed, in input order, and whether a start page of
    // theirs failed: the run goes on after them.
    const std::vector<std::string>& committedStarts() const { return committedStarts_; }
    bool committedStartPageFailed() const { return committedStartPageFailed_; }
    // The addresses an earlier run committed, in order: a run that resumes under --valid-only knows
    // them as written. Throws DatabaseError.
    std::vector<std::string> committedAddresses() const;

    // Commits the results of the next start address. A result a stop cut short is not final and is
    // not committed, nor anything after it: the run that resumes scans them.
    void add(const StartAddressResult& result);
    // The first failure (a full disk, a file that is no database), if there was one.
    const std::optional<DatabaseFailure>& error() const { return error_; }

private:
    void execute(const char* sql);
    void commit(const StartAddressResult& result);

    sqlite3* database_ = nullptr;
    std::vector<std::string> committedStarts_;
    bool committedStartPageFailed_ = false;
    std::size_t nextPosition_ = 0;
    bool cutShort_ = false;
    std::optional<DatabaseFailure> error_;
};

} // namespace lumeno

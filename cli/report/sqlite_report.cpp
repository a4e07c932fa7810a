#include "sqlite_report.h"

#include "utf8.h"

#include <memory>
#include <string_view>

#include <sqlite3.h>

namespace lumeno {
namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS starts(
    position INTEGER PRIMARY KEY,
    start TEXT NOT NULL,
    outcome TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS addresses(
    position INTEGER PRIMARY KEY,
    address TEXT NOT NULL UNIQUE,
    page TEXT NOT NULL,
    start TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS failures(
    start INTEGER NOT NULL REFERENCES starts(position),
    page TEXT NOT NULL,
    kind TEXT NOT NULL,
    status INTEGER,
    message TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS skipped(
    start INTEGER NOT NULL REFERENCES starts(position),
    page TEXT NOT NULL,
    kind TEXT NOT NULL,
    message TEXT NOT NULL
);
)";

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

DatabaseFailure failureOf(int code, int systemError, const char* message) {
    using Kind = DatabaseFailure::Kind;
    DatabaseFailure failure;
    failure.libraryMessage = message;
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
        failure.kind = Kind::NotADatabase;
        break;
    case SQLITE_CORRUPT:
        failure.kind = Kind::Damaged;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        failure.kind = Kind::Locked;
        break;
    case SQLITE_READONLY:
        failure.kind = Kind::ReadOnly;
        break;
    case SQLITE_FULL:
        failure.kind = Kind::Full;
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        // The system's own reason, in the user's language, where SQLite kept one.
        failure.kind = systemError != 0 ? Kind::System : Kind::Other;
        failure.systemError = systemError;
        break;
    default:
        break;
    }
    return failure;
}

// The failure the database's last call left.
DatabaseError lastFailure(sqlite3* database) {
    return DatabaseError(
        failureOf(sqlite3_errcode(database), sqlite3_system_errno(database), sqlite3_errmsg(database)));
}

Statement prepared(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw lastFailure(database);
    }
    return Statement(statement);
}

// TEXT is UTF-8 to SQLite and to whatever reads the database (Python's sqlite3 refuses a column that
// is not): a byte of no character is stored as "%HH", as JSON writes it.
void bind(sqlite3* database, sqlite3_stmt* statement, int index, std::string_view text) {
    const std::string stored = utf8::percentEscaped(text);
    if (sqlite3_bind_text(statement, index, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        throw lastFailure(database);
    }
}

void bind(sqlite3* database, sqlite3_stmt* statement, int index, long long number) {
    if (sqlite3_bind_int64(statement, index, number) != SQLITE_OK) {
        throw lastFailure(database);
    }
}

// Runs a statement that returns no rows, then makes it ready for its next values.
void run(sqlite3* database, sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) {
        throw lastFailure(database);
    }
}

} // namespace

SqliteReport::SqliteReport(const std::string& path) {
    const int opened = sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        const DatabaseFailure failure =
            database_ != nullptr ? lastFailure(database_).failure() : failureOf(opened, 0, sqlite3_errstr(opened));
        sqlite3_close(database_);
        throw DatabaseError(failure);
    }
    try {
        // A killed run loses at most the transaction it was in, whatever the moment. The write-ahead
        // log lets a user read the database while the run writes it, neither waiting for the other,
        // and with it a commit need not wait for the disk's cache (NORMAL is safe against a killed
        // program; only a power cut could lose the last commits). A reader that does lock it (an
        // older tool, a backup) is waited for, a while.
        sqlite3_busy_timeout(database_, 10000);
        execute("PRAGMA journal_mode = WAL");
        execute("PRAGMA synchronous = NORMAL");
        execute(kSchema);
        const Statement starts = prepared(database_, "SELECT start, outcome FROM starts ORDER BY position");
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(starts.get())) == SQLITE_ROW) {
            const auto* start = reinterpret_cast<const char*>(sqlite3_column_text(starts.get(), 0));
            const std::string_view outcome = reinterpret_cast<const char*>(sqlite3_column_text(starts.get(), 1));
            committedStarts_.emplace_back(start != nullptr ? start : "");
            committedStartPageFailed_ = committedStartPageFailed_ || outcome != "scanned";
        }
        if (step != SQLITE_DONE) {
            throw lastFailure(database_);
        }
        nextPosition_ = committedStarts_.size();
    } catch (...) {
        sqlite3_close(database_);
        throw;
    }
}

std::vector<std::string> SqliteReport::committedAddresses() const {
    const Statement addresses = prepared(database_, "SELECT address FROM addresses ORDER BY position");
    std::vector<std::string> committed;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(addresses.get())) == SQLITE_ROW) {
        const auto* address = reinterpret_cast<const char*>(sqlite3_column_text(addresses.get(), 0));
        committed.emplace_back(address != nullptr ? address : "");
    }
    if (step != SQLITE_DONE) {
        throw lastFailure(database_);
    }
    return committed;
}

SqliteReport::~SqliteReport() {
    sqlite3_close(database_);
}

void SqliteReport::add(const StartAddressResult& result) {
    if (cutShort_ || error_) {
        return;
    }
    if (!result.complete) {
        cutShort_ = true;
        return;
    }
    try {
        execute("BEGIN IMMEDIATE");
        commit(result);
        execute("COMMIT");
        ++nextPosition_;
    } catch (const DatabaseError& failure) {
        error_ = failure.failure();
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteReport::commit(const StartAddressResult& result) {
    const auto position = static_cast<long long>(nextPosition_);
    const Statement start = prepared(database_, "INSERT INTO starts(position, start, outcome) VALUES (?, ?, ?)");
    bind(database_, start.get(), 1, position);
    bind(database_, start.get(), 2, result.startAddress);
    bind(database_, start.get(), 3, result.startPageFailed ? "start-page-failed" : "scanned");
    run(database_, start.get());

    // The first page an address was found on stays: an address an earlier start address found is
    // left as it is.
    const Statement address =
        prepared(database_, "INSERT OR IGNORE INTO addresses(address, page, start) VALUES (?, ?, ?)");
    for (const FoundAddress& found : result.addresses) {
        bind(database_, address.get(), 1, found.address);
        bind(database_, address.get(), 2, found.page);
        bind(database_, address.get(), 3, result.startAddress);
        run(database_, address.get());
    }
    const Statement failure =
        prepared(database_, "INSERT INTO failures(start, page, kind, status, message) VALUES (?, ?, ?, ?, ?)");
    for (const PageFailure& failed : result.failures) {
        bind(database_, failure.get(), 1, position);
        bind(database_, failure.get(), 2, failed.page);
        bind(database_, failure.get(), 3, failed.kind);
        if (failed.status != 0) {
            bind(database_, failure.get(), 4, static_cast<long long>(failed.status));
        } else {
            sqlite3_bind_null(failure.get(), 4);
        }
        bind(database_, failure.get(), 5, failed.message);
        run(database_, failure.get());
    }
    const Statement skip = prepared(database_, "INSERT INTO skipped(start, page, kind, message) VALUES (?, ?, ?, ?)");
    for (const PageFailure& skipped : result.skipped) {
        bind(database_, skip.get(), 1, position);
        bind(database_, skip.get(), 2, skipped.page);
        bind(database_, skip.get(), 3, skipped.kind);
        bind(database_, skip.get(), 4, skipped.message);
        run(database_, skip.get());
    }
}

void SqliteReport::execute(const char* sql) {
    if (sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw lastFailure(database_);
    }
}

} // namespace lumeno

#include "sqlite_report.h"

#include "utf8.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <sqlite3.h>

namespace lumeno {
namespace {

// "LMSC": the mark of this program's databases in their header (PRAGMA application_id).
constexpr int kApplicationId = 0x4C4D5343;
// The version of the tables below (PRAGMA user_version). 1 is the first with the mark; the tables
// before it (no mark, `start` a position in failures and skipped) read as 0.
constexpr int kSchemaVersion = 1;

constexpr const char* kSchema = R"(
CREATE TABLE options(
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE starts(
    position INTEGER PRIMARY KEY,
    start TEXT NOT NULL UNIQUE,
    outcome TEXT NOT NULL,
    invalid INTEGER,
    other_site INTEGER,
    same_address INTEGER
);
CREATE TABLE addresses(
    position INTEGER PRIMARY KEY,
    address TEXT NOT NULL UNIQUE,
    page TEXT NOT NULL,
    start TEXT NOT NULL REFERENCES starts(start)
);
CREATE TABLE failures(
    start TEXT NOT NULL REFERENCES starts(start),
    page TEXT NOT NULL,
    kind TEXT NOT NULL,
    status INTEGER,
    message TEXT NOT NULL
);
CREATE TABLE skipped(
    start TEXT NOT NULL REFERENCES starts(start),
    page TEXT NOT NULL,
    kind TEXT NOT NULL,
    message TEXT NOT NULL
);
CREATE INDEX failures_by_start ON failures(start);
CREATE INDEX skipped_by_start ON skipped(start);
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

// The one number a query returns.
long long number(sqlite3* database, const char* sql) {
    const Statement statement = prepared(database, sql);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        throw lastFailure(database);
    }
    return sqlite3_column_int64(statement.get(), 0);
}

std::string textOf(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? text : "";
}

} // namespace

SqliteReport::SqliteReport(const std::string& path, const RunOptions& options) {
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
        // Read before anything is written: a file of another program is left as it was.
        const long long applicationId = number(database_, "PRAGMA application_id");
        const long long tables = number(database_, "SELECT count(*) FROM sqlite_schema");
        if (applicationId == 0 && tables == 0) {
            create(options);
        } else if (applicationId != kApplicationId) {
            const bool earlierTables =
                applicationId == 0 &&
                number(database_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'starts'") != 0;
            throw DatabaseRefusal(earlierTables ? DatabaseRefusal::Reason::OlderSchema
                                                : DatabaseRefusal::Reason::NotOurs);
        } else if (const long long version = number(database_, "PRAGMA user_version"); version != kSchemaVersion) {
            throw DatabaseRefusal(version < kSchemaVersion ? DatabaseRefusal::Reason::OlderSchema
                                                           : DatabaseRefusal::Reason::NewerSchema);
        } else {
            checkOptions(options);
        }
        execute("PRAGMA journal_mode = WAL");
        execute("PRAGMA synchronous = NORMAL");
        readStarts();
    } catch (...) {
        sqlite3_close(database_);
        throw;
    }
}

void SqliteReport::create(const RunOptions& options) {
    execute("BEGIN IMMEDIATE");
    try {
        execute(kSchema);
        execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        const Statement option = prepared(database_, "INSERT INTO options(name, value) VALUES (?, ?)");
        for (const auto& [name, value] : options) {
            bind(database_, option.get(), 1, name);
            bind(database_, option.get(), 2, value);
            run(database_, option.get());
        }
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteReport::checkOptions(const RunOptions& options) {
    const Statement recorded = prepared(database_, "SELECT value FROM options WHERE name = ?");
    for (const auto& [name, value] : options) {
        bind(database_, recorded.get(), 1, name);
        const int step = sqlite3_step(recorded.get());
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
            throw lastFailure(database_);
        }
        // An option the database does not name was not one of its version's.
        std::string was = step == SQLITE_ROW ? textOf(recorded.get(), 0) : std::string();
        sqlite3_reset(recorded.get());
        if (was != value) {
            throw DatabaseRefusal(DatabaseRefusal::Reason::OtherOptions, name, std::move(was), value);
        }
    }
}

void SqliteReport::readStarts() {
    const Statement starts = prepared(database_, "SELECT start, outcome FROM starts ORDER BY position");
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(starts.get())) == SQLITE_ROW) {
        committedStarts_.push_back({textOf(starts.get(), 0), textOf(starts.get(), 1) != "scanned"});
    }
    if (step != SQLITE_DONE) {
        throw lastFailure(database_);
    }
    nextPosition_ = committedStarts_.size();
}

bool SqliteReport::committedStartPageFailed() const {
    return std::ranges::any_of(committedStarts_, [this](const CommittedStart& committed) {
        return committed.startPageFailed && !again_.contains(committed.start);
    });
}

std::vector<std::string> SqliteReport::committedAddresses() const {
    const Statement addresses = prepared(database_, "SELECT address FROM addresses ORDER BY position");
    std::vector<std::string> committed;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(addresses.get())) == SQLITE_ROW) {
        committed.push_back(textOf(addresses.get(), 0));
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
        const bool again = again_.contains(utf8::percentEscaped(result.startAddress));
        execute("BEGIN IMMEDIATE");
        commit(result, again);
        execute("COMMIT");
        if (!again) {
            ++nextPosition_;
        }
    } catch (const DatabaseError& failure) {
        error_ = failure.failure();
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteReport::finish(const RunEnd& /*end*/) {
    // Everything is committed as it comes: what was left out is counted by start address, and a
    // repeat is no result.
}

void SqliteReport::commit(const StartAddressResult& result, bool again) {
    if (again) {
        // Scanned again: the start address keeps its place, and its new outcome, failures and skips
        // replace the old ones (it had no addresses, its start page having failed).
        for (const char* sql : {"DELETE FROM failures WHERE start = ?", "DELETE FROM skipped WHERE start = ?"}) {
            const Statement forget = prepared(database_, sql);
            bind(database_, forget.get(), 1, result.startAddress);
            run(database_, forget.get());
        }
    }
    const Statement start =
        prepared(database_, again ? "UPDATE starts SET outcome = ?3, invalid = ?4, other_site = ?5, same_address = ?6 "
                                    "WHERE start = ?2"
                                  : "INSERT INTO starts(position, start, outcome, invalid, other_site, same_address) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!again) {
        bind(database_, start.get(), 1, static_cast<long long>(nextPosition_));
    }
    bind(database_, start.get(), 2, result.startAddress);
    bind(database_, start.get(), 3, result.startPageFailed ? "start-page-failed" : "scanned");
    if (result.leftOut) {
        bind(database_, start.get(), 4, static_cast<long long>(result.leftOut->invalid));
        bind(database_, start.get(), 5, static_cast<long long>(result.leftOut->otherSite));
        bind(database_, start.get(), 6, static_cast<long long>(result.leftOut->sameAddress));
    }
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
        bind(database_, failure.get(), 1, result.startAddress);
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
        bind(database_, skip.get(), 1, result.startAddress);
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

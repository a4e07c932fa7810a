// --format sqlite: a run's results committed start address by start address, and a run killed at
// any moment resumed by the same command to the database one uninterrupted run writes.

#include "child_process.h"
#include "scratch_files.h"
#include "test_server.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace lumeno::test {
namespace {

using namespace std::chrono_literals;

// The rows of a query, each row's columns joined by "|" (NULL as "NULL").
std::vector<std::string> rows(const std::string& path, const std::string& query) {
    // Trouble is returned as a single row of text, not thrown, so a failed comparison prints the
    // reason and committedStarts() can tell it from a count by its first character.
    sqlite3* database = nullptr;
    std::vector<std::string> result;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it is closed on this
        // path too; closing a null one does nothing.
        sqlite3_close(database);
        return {"cannot open " + path};
    }
    // The database may be read while a child process is writing to it. Waiting up to 5 s for a
    // lock keeps a passing SQLITE_BUSY from looking like missing rows.
    sqlite3_busy_timeout(database, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        // The loop ends on anything but a row, so an error part way through gives a shorter list
        // and no message.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row += (column == 0 ? "" : "|") + std::string(text != nullptr ? text : "NULL");
            }
            result.push_back(row);
        }
    } else {
        // The message belongs to the connection, so it is copied into the result before the close
        // below.
        result.push_back(std::string("no table: ") + sqlite3_errmsg(database));
    }
    // The statement goes first: sqlite3_close() refuses to close a connection that still has one.
    // After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return result;
}

// Sites of a list, each a start page linking two pages after `delay`; every site has an address of
// its own and shares one with the others. Counts the requests for each start page.
class CountedSites {
public:
    // The counters get their final number here and the vector is not resized afterwards. The
    // handlers keep references to its elements, which a reallocation would leave dangling; atomics
    // cannot be moved to new storage anyway.
    CountedSites(int count, std::chrono::milliseconds delay)
        : startRequests_(static_cast<std::size_t>(count)) {
        for (int number = 0; number < count; ++number) {
            std::atomic<int>& asked = startRequests_[static_cast<std::size_t>(number)];
            const std::string own = "own" + std::to_string(number) + "@site.example";
            // `asked` refers to the vector's element, which outlives this loop pass, while `own`
            // is a local of the pass and has to be copied into the handlers.
            sites_.push_back(std::make_unique<TestServer>([&asked, own, delay](httplib::Server& s) {
                s.Get("/", [&asked, delay](const auto&, auto& res) {
                    // Counted before the delay, so a request whose client is killed while waiting
                    // is counted as well.
                    ++asked;
                    std::this_thread::sleep_for(delay);
                    // No handler serves gone.html, so every site adds one failure to the database
                    // without its start page failing.
                    html(res, "<a href='a.html'>a</a> <a href='gone.html'>gone</a>");
                });
                s.Get("/a.html", [own, delay](const auto&, auto& res) {
                    std::this_thread::sleep_for(delay);
                    html(res, own + " shared@all.example");
                });
            }));
        }
    }
    // One start address a line, in the order of the counters: the site at index 3 is also position
    // 3 in the `starts` table.
    std::string list() const {
        std::string text;
        for (const auto& site : sites_) {
            text += site->url("/") + "\n";
        }
        return text;
    }
    int startRequests(std::size_t site) const { return startRequests_[site]; }
    std::size_t size() const { return sites_.size(); }

private:
    // Declared before the servers because members are destroyed in reverse order: the servers,
    // whose handlers write to these counters, go first.
    std::vector<std::atomic<int>> startRequests_;
    std::vector<std::unique_ptr<TestServer>> sites_;
};

// Sorted by position, so comparing two databases also compares the order of their addresses, not
// just the set.
const std::string kAddresses = "SELECT address, page, start FROM addresses ORDER BY position";
// Everything else a run leaves, in an order that does not depend on when it was written.
const std::string kStarts = "SELECT position, start, outcome FROM starts ORDER BY position";
// The URLs carry the port of each test server, so this order can be compared only between runs
// against the same CountedSites.
const std::string kFailures = "SELECT start, page, kind, status FROM failures ORDER BY start, page";

// The start addresses a database holds as done; none before it has its tables.
std::size_t committedStarts(const std::string& path) {
    // rows() answers "cannot open ..." or "no table: ..." while the child has not yet made its
    // database. Neither starts with a digit, so both count as 0 and a poll simply goes on.
    const std::vector<std::string> count = rows(path, "SELECT count(*) FROM starts");
    return count.size() == 1 && !count[0].empty() && std::isdigit(static_cast<unsigned char>(count[0][0])) != 0
               ? std::stoul(count[0])
               : 0;
}

// One site is crawled two levels deep into a database and once more as text, and the tables are
// compared with what that site serves. The pages cover one case each: a.html is scanned,
// missing.html fails and private/x.html is kept out by robots.txt.
TEST(SqliteFormat, HoldsTheAddressesAsTextListsThemTheStartsTheirFailuresAndSkips) {
    const TestServer site([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            html(res, "<a href='a.html'> <a href='missing.html'> <a href='private/x.html'> start@site.example");
        });
        s.Get("/robots.txt",
              [](const auto&, auto& res) { res.set_content("User-agent: *\nDisallow: /private/\n", "text/plain"); });
        s.Get("/a.html", [](const auto&, auto& res) { html(res, "ann@site.example bob@site.example"); });
    });
    const std::string path = temporaryPath("sqlite-format-");
    // A database left at this path would be resumed or refused, so each scenario starts by
    // removing it.
    std::filesystem::remove(path);
    const ChildOutcome run = runCli({"--format", "sqlite", "--output", path, "--depth", "2", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const ChildOutcome text = runCli({"--depth", "2", site.url("/")});
    EXPECT_EQ(text.out, "start@site.example\nann@site.example\nbob@site.example\n");
    EXPECT_EQ(rows(path, kAddresses),
              (std::vector<std::string>{"start@site.example|" + site.url("/") + "|" + site.url("/"),
                                        "ann@site.example|" + site.url("/a.html") + "|" + site.url("/"),
                                        "bob@site.example|" + site.url("/a.html") + "|" + site.url("/")}));
    // `invalid` is NULL, not 0, in a run without --valid-only; the second half of the test gets a
    // number there.
    EXPECT_EQ(rows(path, "SELECT position, start, outcome, invalid FROM starts"),
              std::vector<std::string>{"0|" + site.url("/") + "|scanned|NULL"});
    // `start` is the start address in every table.
    EXPECT_EQ(rows(path, "SELECT start, page, kind, status, message FROM failures"),
              std::vector<std::string>{site.url("/") + "|" + site.url("/missing.html") +
                                       "|http-status|404|HTTP 404 Not Found"});
    // A page robots.txt disallows is recorded here and not among the failures, which hold
    // missing.html alone.
    EXPECT_EQ(rows(path, "SELECT start, page, kind, message FROM skipped"),
              std::vector<std::string>{site.url("/") + "|" + site.url("/private/x.html") +
                                       "|robots|disallowed by robots.txt"});
    // --marker was not given, yet its default "@" is stored. Options in force are kept, not just
    // those typed, which lets a later run be compared with them.
    EXPECT_EQ(rows(path, "SELECT value FROM options WHERE name IN ('--depth', '--marker') ORDER BY name"),
              (std::vector<std::string>{"2", "@"}));
    // The next run has other options, and a database made with different ones is refused.
    std::filesystem::remove(path);

    // Under --valid-only, what the judgement left out of each start address is counted in its row
    // (start@site.example: "example" is no public suffix).
    const ChildOutcome valid =
        runCli({"--format", "sqlite", "--output", path, "--valid-only", "-m", "current", site.url("/")});
    EXPECT_EQ(valid.exitStatus, 0) << valid.err;
    EXPECT_EQ(rows(path, "SELECT invalid, other_site, same_address FROM starts"), std::vector<std::string>{"1|0|0"});
    std::filesystem::remove(path);
}

// Killed (SIGKILL) or stopped (Ctrl+C) at several moments, then run again with the same command: the
// addresses are those of one uninterrupted run, in its order, and no start address committed before
// is asked for again.
TEST(SqliteFormat, AStoppedRunResumesToTheDatabaseOfOneUninterruptedRun) {
    // A site's a.html is known only once its start page has answered, so each site takes at least
    // 80 ms. That leaves time for a signal to land before all eight are committed.
    CountedSites sites(8, 40ms);
    const std::string listPath = temporaryPath("sqlite-list-");
    // The stream is a temporary, closed at the end of this statement, so the whole list is on disk
    // before a child reads it.
    std::ofstream(listPath) << sites.list();
    const auto command = [&listPath](const std::string& path) {
        return std::vector<std::string>{"--format", "sqlite", "--output", path, "--jobs", "2", "--input", listPath};
    };

    const std::string wholePath = temporaryPath("sqlite-whole-");
    std::filesystem::remove(wholePath);
    EXPECT_EQ(runCli(command(wholePath)).exitStatus, 0);
    const std::vector<std::string> whole = rows(wholePath, kAddresses);
    // Everything below is compared with this run, so a wrong reference ends the test here. Eight
    // sites give 8 own addresses and the shared one, 9 rows.
    ASSERT_EQ(whole.size(), sites.size() + 1); // an address each, and the shared one
    const std::vector<std::string> wholeStarts = rows(wholePath, kStarts);
    const std::vector<std::string> wholeFailures = rows(wholePath, kFailures);
    ASSERT_EQ(wholeFailures.size(), sites.size()); // gone.html of each

    // With committedFirst 0 the wait below is skipped and the signal follows the start at once,
    // perhaps before there is a database; the second run then does all the work.
    const struct {
        int signal;
        std::size_t committedFirst; // start addresses committed before the signal
    } stops[] = {{SIGKILL, 0}, {SIGKILL, 3}, {SIGKILL, 6}, {SIGINT, 2}};
    for (const auto& stop : stops) {
        SCOPED_TRACE("signal " + std::to_string(stop.signal) + " after " + std::to_string(stop.committedFirst));
        const std::string path = temporaryPath("sqlite-resumed-");
        std::filesystem::remove(path);
        ChildProcess first(command(path));
        // A run that commits nothing ends the wait after 20 s instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (committedStarts(path) < stop.committedFirst && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        first.sendSignal(stop.signal);
        const ChildOutcome stopped = first.finish();
        // Counted again after the child has ended, since more starts may have been committed
        // between the last poll and the signal. The checks below use this number, not
        // committedFirst.
        const std::size_t committed = committedStarts(path);
        // The signal came while the run went on, and a stop says so.
        EXPECT_LT(committed, sites.size());
        if (stop.signal == SIGINT) {
            // The shell's convention for a process ended by a signal: 128 + 2 = 130 for SIGINT.
            EXPECT_EQ(stopped.exitStatus, 128 + SIGINT);
            EXPECT_TRUE(stopped.summary.starts_with("Stopped: ")) << stopped.summary;
        }

        // The counters keep adding up over the reference run and all the stops, so only the
        // difference made by the resumed run says anything.
        std::vector<int> askedBefore;
        for (std::size_t site = 0; site < sites.size(); ++site) {
            askedBefore.push_back(sites.startRequests(site));
        }
        const ChildOutcome resumed = runCli(command(path));
        EXPECT_EQ(resumed.exitStatus, 0) << resumed.err;
        EXPECT_EQ(rows(path, kAddresses), whole);
        EXPECT_EQ(rows(path, kStarts), wholeStarts);
        EXPECT_EQ(rows(path, kFailures), wholeFailures);
        for (std::size_t site = 0; site < sites.size(); ++site) {
            // Starts are expected to be committed in list order, so the committed ones are the
            // first in the list. With 3 committed, sites 0 to 2 get no request and sites 3 to 7
            // one each, even if the stopped run had already asked for them.
            EXPECT_EQ(sites.startRequests(site) - askedBefore[site], site < committed ? 0 : 1) << "site " << site;
        }
        std::filesystem::remove(path);
    }
    std::filesystem::remove(wholePath);

    // A database of another list is not taken for this one's.
    const std::string otherPath = temporaryPath("sqlite-other-");
    std::filesystem::remove(otherPath);
    // The start page is expected to fail, hence status 1, but the run still leaves a database that
    // holds this address.
    EXPECT_EQ(runCli({"--format", "sqlite", "--output", otherPath, "http://127.0.0.1:9/"}).exitStatus, 1);
    const ChildOutcome refused = runCli(command(otherPath));
    EXPECT_EQ(refused.exitStatus, 2);
    // The text is checked from both ends; the line number and this list's address between them are
    // left open.
    EXPECT_TRUE(refused.err.starts_with("lumeno-mailscan-cli: cannot write " + otherPath +
                                        ": it holds the results of other start addresses: " + listPath + ":"))
        << refused.err;
    EXPECT_TRUE(refused.err.ends_with(" where it holds http://127.0.0.1:9/: give another file\n")) << refused.err;
    std::filesystem::remove(otherPath);
    std::filesystem::remove(listPath);
}

// A database is resumed only by the run that made it: the same list (the first line that differs is
// named), the same options, this program's tables of this version. What is refused is left as it
// was.
TEST(SqliteFormat, ADatabaseNotOfThisRunIsRefusedAndLeftAsItWas) {
    const TestServer site([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "one@site.example"); });
        s.Get("/2", [](const auto&, auto& res) { html(res, "two@site.example"); });
    });
    const std::string path = temporaryPath("sqlite-refused-");
    const std::string listPath = temporaryPath("sqlite-refused-list-");
    // Builds a file from raw SQL, for databases the program would not write itself. Like
    // byThisProgram below, it removes the old file first, so no case inherits tables from the one
    // before.
    const auto made = [&path](const std::vector<std::string>& statements) {
        std::filesystem::remove(path);
        sqlite3* database = nullptr;
        sqlite3_open(path.c_str(), &database);
        for (const std::string& statement : statements) {
            EXPECT_EQ(sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
        }
        sqlite3_close(database);
    };
    // Makes the database with a real run, so the case then differs from it in just the one thing
    // its name tells.
    const auto byThisProgram = [&](const std::vector<std::string>& arguments) {
        std::filesystem::remove(path);
        std::vector<std::string> command = {"-f", "sqlite", "-o", path};
        command.insert(command.end(), arguments.begin(), arguments.end());
        EXPECT_NE(runCli(command).exitStatus, 2); // 1 where a start page failed
    };
    const std::string start = site.url("/");
    const std::string second = site.url("/2");
    const struct {
        std::string name;
        std::function<void()> make;
        std::vector<std::string> arguments; // after -f sqlite -o PATH
        std::string why;                    // after "cannot write PATH: "
    } cases[] = {
        {"another list",
         [&] {
             // The first address agrees in both runs, so the message has to name the second,
             // counted from 1.
             byThisProgram({start, "http://127.0.0.1:9/"});
         },
         {start, second},
         "it holds the results of other start addresses: argument 2 is " + second +
             " where it holds http://127.0.0.1:9/: give another file"},
        {"a line of the input",
         [&] {
             // The list file is written only after this table, before the loop calls any `make`;
             // here just its path is needed.
             byThisProgram({start, "http://127.0.0.1:9/"});
         },
         {"--input", listPath},
         "it holds the results of other start addresses: " + listPath + ":4 is " + second +
             " where it holds http://127.0.0.1:9/: give another file"},
        {"a shorter list",
         [&] {
             // The one address given matches the first one held, so only the length differs. The 2
             // in the message is the number the database holds.
             byThisProgram({start, second});
         },
         {start},
         "it holds the results of more start addresses than this run has (2): give another file"},
        {"another depth",
         [&] {
             // Given as -d, reported as --depth: the message uses the long name whichever form was
             // typed.
             byThisProgram({"-d", "0", start});
         },
         {"-d", "1", start},
         "it holds a run with other options: --depth was \"0\", is \"1\" now: give the same options or another "
         "file"},
        {"another time limit",
         [&] {
             byThisProgram({"--timeout", "1.5", start});
         },
         {"--timeout", "2", start},
         "it holds a run with other options: --timeout was \"1.5\", is \"2\" now: give the same options or another "
         "file"},
        {"another marker",
         [&] { byThisProgram({start}); },
         {"--marker", "＠", start},
         "it holds a run with other options: --marker was \"@\", is \"＠\" now: give the same options or another "
         "file"},
        {"another program's",
         [&] {
             made({"CREATE TABLE notes(text)", "INSERT INTO notes VALUES ('mine')"});
         },
         {start},
         "it is a database of another program: give another file"},
        {"this program's older tables",
         [&] { made({"CREATE TABLE starts(position INTEGER PRIMARY KEY, start TEXT, outcome TEXT)"}); },
         {start},
         "it holds the results of an earlier version of lumeno-mailscan-cli, whose tables are other: give another "
         "file"},
        {"a later version's",
         [&] {
             made({"PRAGMA application_id = 1280136003", "PRAGMA user_version = 99", "CREATE TABLE starts(x)"});
         },
         {start},
         "it holds the results of a later version of lumeno-mailscan-cli: give another file"},
        {"no database",
         [&] { std::ofstream(path) << "address,page\r\na@b.example,http://b.example/\r\n"; },
         {start},
         "it is no SQLite database"},
    };
    std::ofstream(listPath) << "# sites\n" << start << "\n\n" << second << "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Taken after make() and compared after the refusal: an unchanged size and modification
        // time stand for an untouched file.
        const auto before = std::filesystem::file_size(path);
        const auto written = std::filesystem::last_write_time(path);
        std::vector<std::string> command = {"-f", "sqlite", "-o", path};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ChildOutcome refused = runCli(command);
        EXPECT_EQ(refused.exitStatus, 2);
        // The whole of stderr is compared, so a refused run may say nothing else, not even about a
        // page.
        EXPECT_EQ(refused.err, "lumeno-mailscan-cli: cannot write " + path + ": " + c.why + "\n");
        EXPECT_EQ(std::filesystem::file_size(path), before);
        EXPECT_EQ(std::filesystem::last_write_time(path), written);
    }

    // A database that cannot be opened at all.
    const ChildOutcome noFolder = runCli({"-f", "sqlite", "-o", "/nonexistent-folder/found.db", start});
    EXPECT_EQ(noFolder.exitStatus, 2);
    EXPECT_EQ(noFolder.err,
              "lumeno-mailscan-cli: cannot write /nonexistent-folder/found.db: No such file or directory\n");
    std::filesystem::remove(path);
    std::filesystem::remove(listPath);
}

// --retry-failed: the start addresses whose start page failed are scanned again, in their place,
// their failures replaced; the others are not asked for again.
TEST(SqliteFormat, ARetryScansTheFailedStartPagesAgainInTheirPlace) {
    // Atomic because the server's handlers run on other threads than the test, and declared before
    // the server so that they outlive it.
    std::atomic<bool> up = false;
    std::atomic<int> asked = 0;
    const TestServer site([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            ++asked;
            html(res, "first@site.example");
        });
        s.Get("/flaky", [&](const auto&, auto& res) {
            if (up) {
                html(res, "back@site.example");
            } else {
                res.status = 503;
            }
        });
    });
    const std::string path = temporaryPath("sqlite-retry-");
    std::filesystem::remove(path);
    // With -m current each start is its single page, so `asked` counts exactly how often the first
    // start was scanned.
    const std::vector<std::string> command = {"-f", "sqlite",  "-o",          path,
                                              "-m", "current", site.url("/"), site.url("/flaky")};
    EXPECT_EQ(runCli(command).exitStatus, 1);
    EXPECT_EQ(rows(path, "SELECT start, kind, status FROM failures"),
              std::vector<std::string>{site.url("/flaky") + "|http-status|503"});
    up = true;
    // Without the option the run is done: nothing is asked for, and the failure stays.
    EXPECT_EQ(runCli(command).exitStatus, 1);
    EXPECT_EQ(asked.load(), 1);

    std::vector<std::string> retry = command;
    retry.emplace_back("--retry-failed");
    const ChildOutcome again = runCli(retry);
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    // Still the one request of the first run: the retry left the start that had succeeded alone.
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(rows(path, kStarts),
              (std::vector<std::string>{"0|" + site.url("/") + "|scanned", "1|" + site.url("/flaky") + "|scanned"}));
    EXPECT_EQ(rows(path, "SELECT count(*) FROM failures"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows(path, "SELECT address FROM addresses ORDER BY position"),
              (std::vector<std::string>{"first@site.example", "back@site.example"}));
    std::filesystem::remove(path);
}

} // namespace
} // namespace lumeno::test

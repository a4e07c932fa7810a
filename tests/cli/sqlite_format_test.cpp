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
    sqlite3* database = nullptr;
    std::vector<std::string> result;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return {"cannot open " + path};
    }
    sqlite3_busy_timeout(database, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row += (column == 0 ? "" : "|") + std::string(text != nullptr ? text : "NULL");
            }
            result.push_back(row);
        }
    } else {
        result.push_back(std::string("no table: ") + sqlite3_errmsg(database));
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return result;
}

// Sites of a list, each a start page linking two pages after `delay`; every site has an address of
// its own and shares one with the others. Counts the requests for each start page.
class CountedSites {
public:
    CountedSites(int count, std::chrono::milliseconds delay)
        : startRequests_(static_cast<std::size_t>(count)) {
        for (int number = 0; number < count; ++number) {
            std::atomic<int>& asked = startRequests_[static_cast<std::size_t>(number)];
            const std::string own = "own" + std::to_string(number) + "@site.example";
            sites_.push_back(std::make_unique<TestServer>([&asked, own, delay](httplib::Server& s) {
                s.Get("/", [&asked, delay](const auto&, auto& res) {
                    ++asked;
                    std::this_thread::sleep_for(delay);
                    html(res, "<a href='a.html'>a</a> <a href='gone.html'>gone</a>");
                });
                s.Get("/a.html", [own, delay](const auto&, auto& res) {
                    std::this_thread::sleep_for(delay);
                    html(res, own + " shared@all.example");
                });
            }));
        }
    }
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
    std::vector<std::atomic<int>> startRequests_;
    std::vector<std::unique_ptr<TestServer>> sites_;
};

const std::string kAddresses = "SELECT address, page, start FROM addresses ORDER BY position";

// The start addresses a database holds as done; none before it has its tables.
std::size_t committedStarts(const std::string& path) {
    const std::vector<std::string> count = rows(path, "SELECT count(*) FROM starts");
    return count.size() == 1 && !count[0].empty() && std::isdigit(static_cast<unsigned char>(count[0][0])) != 0
               ? std::stoul(count[0])
               : 0;
}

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
    std::filesystem::remove(path);
    const ChildOutcome run = runCli({"--format", "sqlite", "--output", path, "--depth", "2", site.url("/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const ChildOutcome text = runCli({"--depth", "2", site.url("/")});
    EXPECT_EQ(text.out, "ann@site.example\nbob@site.example\n");
    EXPECT_EQ(rows(path, kAddresses),
              (std::vector<std::string>{"ann@site.example|" + site.url("/a.html") + "|" + site.url("/"),
                                        "bob@site.example|" + site.url("/a.html") + "|" + site.url("/")}));
    EXPECT_EQ(rows(path, "SELECT position, start, outcome FROM starts"),
              std::vector<std::string>{"0|" + site.url("/") + "|scanned"});
    EXPECT_EQ(rows(path, "SELECT start, page, kind, status, message FROM failures"),
              std::vector<std::string>{"0|" + site.url("/missing.html") + "|http-status|404|HTTP 404 Not Found"});
    EXPECT_EQ(rows(path, "SELECT start, page, kind, message FROM skipped"),
              std::vector<std::string>{"0|" + site.url("/private/x.html") + "|robots|disallowed by robots.txt"});
    std::filesystem::remove(path);
}

// Killed (SIGKILL) or stopped (Ctrl+C) at several moments, then run again with the same command: the
// addresses are those of one uninterrupted run, in its order, and no start address committed before
// is asked for again.
TEST(SqliteFormat, AStoppedRunResumesToTheDatabaseOfOneUninterruptedRun) {
    CountedSites sites(8, 40ms);
    const std::string listPath = temporaryPath("sqlite-list-");
    std::ofstream(listPath) << sites.list();
    const auto command = [&listPath](const std::string& path) {
        return std::vector<std::string>{"--format", "sqlite", "--output", path, "--jobs", "2", "--input", listPath};
    };

    const std::string wholePath = temporaryPath("sqlite-whole-");
    std::filesystem::remove(wholePath);
    EXPECT_EQ(runCli(command(wholePath)).exitStatus, 0);
    const std::vector<std::string> whole = rows(wholePath, kAddresses);
    ASSERT_EQ(whole.size(), sites.size() + 1); // an address each, and the shared one

    const struct {
        int signal;
        std::size_t committedFirst; // start addresses committed before the signal
    } stops[] = {{SIGKILL, 0}, {SIGKILL, 3}, {SIGKILL, 6}, {SIGINT, 2}};
    for (const auto& stop : stops) {
        SCOPED_TRACE("signal " + std::to_string(stop.signal) + " after " + std::to_string(stop.committedFirst));
        const std::string path = temporaryPath("sqlite-resumed-");
        std::filesystem::remove(path);
        ChildProcess first(command(path));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (committedStarts(path) < stop.committedFirst && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        first.sendSignal(stop.signal);
        first.finish();
        const std::size_t committed = committedStarts(path);

        std::vector<int> askedBefore;
        for (std::size_t site = 0; site < sites.size(); ++site) {
            askedBefore.push_back(sites.startRequests(site));
        }
        const ChildOutcome resumed = runCli(command(path));
        EXPECT_EQ(resumed.exitStatus, 0) << resumed.err;
        EXPECT_EQ(rows(path, kAddresses), whole);
        EXPECT_EQ(committedStarts(path), sites.size());
        for (std::size_t site = 0; site < sites.size(); ++site) {
            EXPECT_EQ(sites.startRequests(site) - askedBefore[site], site < committed ? 0 : 1) << "site " << site;
        }
        std::filesystem::remove(path);
    }
    std::filesystem::remove(wholePath);

    // A database of another list is not taken for this one's.
    const std::string otherPath = temporaryPath("sqlite-other-");
    std::filesystem::remove(otherPath);
    EXPECT_EQ(runCli({"--format", "sqlite", "--output", otherPath, "http://127.0.0.1:9/"}).exitStatus, 1);
    const ChildOutcome refused = runCli(command(otherPath));
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err, "lumeno-mailscan-cli: cannot write " + otherPath +
                               ": its first 1 start address is not this run's: give another file\n");
    std::filesystem::remove(otherPath);
    std::filesystem::remove(listPath);
}

} // namespace
} // namespace lumeno::test

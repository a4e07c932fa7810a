// --valid-only and --same-site: which addresses the command line writes, in every format.

#include "child_process.h"
#include "forward_proxy.h"
#include "scratch_files.h"
#include "test_server.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace lumeno::test {
namespace {

using testing::HasSubstr;

// Two pages, each a start address of its own in current-page mode: real addresses among what the
// walk also finds in documentation (versions, image sizes, impossible domains), and one address
// in two cases of its domain, across the two start addresses.
class MixedSite {
public:
    std::string url(std::string_view path) const { return server_.url(path); }

private:
    TestServer server_{[](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            html(res, "<p>user@example.com rand@0.8.5 Bob@Example.COM <img srcset='logo@2x.png 2x'> "
                      "oscar@example..com x@co.uk nico@-example.com Write to ana@example.org. </p>");
        });
        s.Get("/second", [](const auto&, auto& res) { html(res, "<p>Bob@example.com bob@example.com </p>"); });
    }};
};

const std::vector<std::string> kValid = {"user@example.com", "Bob@Example.COM", "ana@example.org", "bob@example.com"};

std::vector<std::string> addressesIn(const std::string& path) {
    std::vector<std::string> addresses;
    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(database, "SELECT address FROM addresses ORDER BY position", -1, &statement, nullptr) ==
            SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            addresses.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return addresses;
}

TEST(CliValidOnly, EveryFormatWritesOnlyTheAddressesAPersonCanWriteTo) {
    const MixedSite site;
    const std::vector<std::string> starts = {site.url("/"), site.url("/second")};
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--mode", "current"});
        arguments.insert(arguments.end(), starts.begin(), starts.end());
        return runCli(arguments);
    };

    // Without it, the list is what the walk finds.
    EXPECT_EQ(run({}).out, "user@example.com\nrand@0.8.5\nBob@Example.COM\nlogo@2x.png\noscar@example..com\n"
                           "x@co.uk\nnico@-example.com\nana@example.org\nBob@example.com\nbob@example.com\n");

    const ChildOutcome text = run({"--valid-only"});
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_EQ(text.out, "user@example.com\nBob@Example.COM\nana@example.org\nbob@example.com\n");

    const std::string first = site.url("/");
    const std::string second = site.url("/second");
    EXPECT_EQ(run({"--valid-only", "--format", "csv"}).out,
              "address,page\r\nuser@example.com," + first + "\r\nBob@Example.COM," + first + "\r\nana@example.org," +
                  first + "\r\nbob@example.com," + second + "\r\n");

    const std::string jsonl = run({"--valid-only", "--format", "jsonl"}).out;
    EXPECT_EQ(std::count(jsonl.begin(), jsonl.end(), '\n'), 4);
    EXPECT_THAT(jsonl, HasSubstr("{\"address\": \"ana@example.org\", \"page\": \"" + first));
    EXPECT_THAT(jsonl, testing::Not(HasSubstr("0.8.5")));

    // The document counts what was left out: a version, an image, three impossible domains, and
    // "Bob@example.com", which is "Bob@Example.COM" in another case of its domain.
    const std::string json = run({"--valid-only", "--format", "json"}).out;
    EXPECT_THAT(json, HasSubstr("\"dropped\": {\"invalid\": 5, \"other-site\": 0, \"same-address\": 1},\n"
                                "  \"interrupted\": false\n}\n"));
    for (const std::string& address : kValid) {
        EXPECT_THAT(json, HasSubstr("\"address\": \"" + address + "\""));
    }
    EXPECT_THAT(json, testing::Not(HasSubstr("logo@2x.png")));
    // Without the option the document has no count of what it did not drop.
    EXPECT_THAT(run({"--format", "json"}).out, testing::Not(HasSubstr("\"dropped\"")));

    const std::string database = temporaryPath("valid-only.db");
    const auto removeDatabase = [&] {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((database + suffix).c_str());
        }
    };
    removeDatabase();
    EXPECT_EQ(run({"--valid-only", "--format", "sqlite", "-o", database}).exitStatus, 0);
    EXPECT_EQ(addressesIn(database), kValid);
    removeDatabase();
    // A run that resumes knows the addresses written before: "Bob@example.com" of the second start
    // address is still the first one's "Bob@Example.COM".
    EXPECT_EQ(runCli({"--mode", "current", "--valid-only", "--format", "sqlite", "-o", database, first}).exitStatus, 0);
    EXPECT_EQ(run({"--valid-only", "--format", "sqlite", "-o", database}).exitStatus, 0);
    EXPECT_EQ(addressesIn(database), kValid);
    removeDatabase();
}

TEST(CliValidOnly, TheFullWidthMarkerIsJudgedLikeTheAtSignAndWrittenAsFound) {
    const TestServer server([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) { html(res, "<p>wang＠example.cn li＠1.2.3 zhao@example.cn </p>"); });
    });
    const ChildOutcome run = runCli({"--mode", "current", "--marker", "＠", "--valid-only", server.url("/")});
    EXPECT_EQ(run.out, "wang＠example.cn\n");
}

// A site under a public-looking name: the program reaches it through a proxy on 127.0.0.1 that
// answers for the names as for 127.0.0.1, so nothing is looked up and nothing leaves this machine.
class NamedSite {
public:
    NamedSite()
        : proxy_({"shop.example.co.uk", "old-shop.com"}) {}

    std::string url(const std::string& host, std::string_view path) const {
        return "http://" + host + ":" + std::to_string(server_.port()) + std::string(path);
    }
    std::string proxySetting() const { return "http_proxy=http://127.0.0.1:" + std::to_string(proxy_.port()); }

private:
    TestServer server_{[this](httplib::Server& s) {
        // The start address moved: the site is the one it is served from.
        s.Get("/", [this](const auto&, auto& res) { res.set_redirect(url("shop.example.co.uk", "/shop")); });
        s.Get("/shop", [](const auto&, auto& res) {
            html(res, "<p>sales@shop.example.co.uk info@mail.example.co.uk partner@other.com "
                      "owner@old-shop.com x@co.uk rand@0.8.5 </p>");
        });
    }};
    ForwardProxy proxy_;
};

TEST(CliSameSite, KeepsTheAddressesOfTheStartPagesSiteAfterItsRedirects) {
    const NamedSite site;
    const ChildOutcome run = runCliWith(
        {site.proxySetting()}, {"--mode", "current", "--same-site", "--format", "json", site.url("old-shop.com", "/")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\"address\": \"sales@shop.example.co.uk\""));
    EXPECT_THAT(run.out, HasSubstr("\"address\": \"info@mail.example.co.uk\""));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("partner@other.com")));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("owner@old-shop.com")));
    EXPECT_THAT(run.out, HasSubstr("\"dropped\": {\"invalid\": 2, \"other-site\": 2, \"same-address\": 0}"));
}

TEST(CliSameSite, AStartPageOnAnAddressOfNoSiteKeepsNoAddressAndSaysWhy) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { html(res, "<p>ana@example.org </p>"); }); });
    const ChildOutcome run = runCli({"--mode", "current", "--same-site", server.url("/")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("lumeno-mailscan-cli: " + server.url("/") +
                                   ": --same-site keeps none of its addresses: its host has no site of its own"));
    const ChildOutcome chinese =
        runCliWith({"LANGUAGE=zh_CN", "LANG=zh_CN.UTF-8"}, {"--mode", "current", "--same-site", server.url("/")});
    EXPECT_THAT(chinese.err, HasSubstr(": --same-site 不保留它的任何地址：它的主机没有自己的站点"));
    // Without the option nothing is said.
    EXPECT_EQ(runCli({"--mode", "current", "--valid-only", server.url("/")}).err, "");
}

// Addresses a walk of ASCII runs would cut into others, or never find: the default list keeps its
// walk, --valid-only reads them whole, in every format, as the page wrote them.
TEST(CliValidOnly, ReadsEachAddressWholeAndBeyondAscii) {
    const TestServer server([](httplib::Server& s) {
        s.Get("/", [](const auto&, auto& res) {
            html(res, "<p>o'brien@example.ie user%x@example.net <span data='x@example.com'></span> "
                      "info@bücher.de kontakt@müller-shop.de 请联系info@例子.中国。josé@example.es "
                      "o'brien@example.ie info@BÜCHER.de</p>");
        });
    });
    const std::string start = server.url("/");
    EXPECT_EQ(runCli({"--mode", "current", start}).out, "brien@example.ie\nx@example.net\nx@example.com\n");
    EXPECT_EQ(runCli({"--mode", "current", "--valid-only", start}).out,
              "o'brien@example.ie\nuser%x@example.net\ninfo@bücher.de\nkontakt@müller-shop.de\n"
              "info@例子.中国\njosé@example.es\n");
    EXPECT_EQ(runCli({"--mode", "current", "--valid-only", "--format", "csv", start}).out,
              "address,page\r\no'brien@example.ie," + start + "\r\nuser%x@example.net," + start +
                  "\r\ninfo@bücher.de," + start + "\r\nkontakt@müller-shop.de," + start + "\r\ninfo@例子.中国," +
                  start + "\r\njosé@example.es," + start + "\r\n");
    // The attribute's value, unclear where it starts, is left out and counted, once; the capitals
    // of a domain beyond ASCII make no other address.
    const std::string json = runCli({"--mode", "current", "--valid-only", "--format", "json", start}).out;
    EXPECT_THAT(json, HasSubstr("\"address\": \"info@例子.中国\""));
    EXPECT_THAT(json, HasSubstr("\"dropped\": {\"invalid\": 1, \"other-site\": 0, \"same-address\": 1}"));
}

} // namespace
} // namespace lumeno::test

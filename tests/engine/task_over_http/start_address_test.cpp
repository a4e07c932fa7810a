// Where the start page is: the address the user typed reaches the server as typed, and the page's
// links resolve against the address the page was finally served from.

#include "task_harness.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

// A sub-page task from `typed` (a path on `site`); the crawl's pages all answer 404 unless routed.
Lines listedFrom(const LoggingSite& site, const std::string& typed, Task& task) {
    // The caller owns the task, so it can still read the mails and the address box afterwards. The
    // press returns once the crawl has ended, which is why the page list can be read straight
    // after it.
    task.view.address = site.url(typed);
    EngineSteps::press(task.engine, task.view.request());
    return task.view.pages.items();
}

// The `%41` in the second row is there to catch rewriting: a client that decoded it would ask for
// `b=A`, and the recorded target would no longer equal `typed`. In both rows `team.html` replaces
// the last path segment and the query is dropped, giving `/docs/team.html`. That page answers 404,
// which does not matter here, since it is listed before it is fetched.
TEST(StartAddress, APageAddressOrAQueryIsRequestedExactlyAsTyped) {
    for (const std::string typed : {"/docs/contact.html", "/docs/list.php?id=5&b=%41"}) {
        const LoggingSite site([](httplib::Server& s) {
            s.Get("/docs/(contact.html|list.php)", [](const auto&, auto& res) { html(res, "<a href='team.html'>"); });
        });
        Task task;
        EXPECT_EQ(listedFrom(site, typed, task), Lines{site.url("/docs/team.html")}) << typed;
        EXPECT_EQ(task.view.address, site.url(typed)) << "nothing is appended to what the user typed";
        EXPECT_EQ(site.targets(), (Lines{typed, "/docs/team.html"}));
    }
}

// The three links tell the two possible bases apart. Against `/new/sub/index.html`, `../b.html`
// climbs to `/new/b.html` and `?p=2` keeps the file name; against the typed address they would
// become `/b.html` and `/old/start.html?p=2`.
TEST(StartAddress, AfterARedirectLinksResolveAgainstTheFinalDirectory) {
    const LoggingSite site([](httplib::Server& s) {
        s.Get("/old/start.html", [](const auto&, auto& res) { res.set_redirect("/new/sub/index.html"); });
        s.Get("/new/sub/index.html",
              [](const auto&, auto& res) { html(res, "<a href='a.html'><a href='../b.html'><a href='?p=2'>"); });
    });
    Task task;
    EXPECT_EQ(listedFrom(site, "/old/start.html", task),
              (Lines{site.url("/new/sub/a.html"), site.url("/new/b.html"), site.url("/new/sub/index.html?p=2")}));
    EXPECT_EQ(task.view.address, site.url("/old/start.html")) << "the address box keeps what the user typed";
}

// Without the final address, `intro.html` would resolve against `/docs` to `/intro.html`, outside
// the directory.
TEST(StartAddress, ADirectoryTypedWithoutItsSlashFollowsTheRedirectAndStaysInside) {
    const LoggingSite site([](httplib::Server& s) {
        s.Get("/docs", [](const auto&, auto& res) { res.set_redirect("/docs/", 301); });
        s.Get("/docs/", [](const auto&, auto& res) { html(res, "<a href='intro.html'> a@b.cd"); });
        s.Get("/docs/intro.html", [](const auto&, auto& res) { html(res, "intro@docs.example"); });
    });
    Task task;
    EXPECT_EQ(listedFrom(site, "/docs", task), Lines{site.url("/docs/intro.html")});
    EXPECT_EQ(site.targets(), (Lines{"/docs", "/docs/", "/docs/intro.html"}));
    EXPECT_EQ(task.view.mails.items(), Lines{"intro@docs.example"});
}

// The base is itself relative, so it takes two steps: `pages/` against the final
// `/site/index.html` gives `/site/pages/`, then the links resolve against that. It also governs
// `before.html`, which stands ahead of it in the source, and is listed as a page at its own place.
// `/top` starts at the root, so it takes just the host from the base.
TEST(StartAddress, ABaseHrefResolvesAgainstTheFinalAddressAndLeadsEveryOtherLink) {
    const LoggingSite site([](httplib::Server& s) {
        s.Get("/start", [](const auto&, auto& res) { res.set_redirect("/site/index.html"); });
        s.Get("/site/index.html", [](const auto&, auto& res) {
            html(res, "<a href='before.html'><head><Base Href='pages/'></head><a href='after.html'><a href='/top'>");
        });
    });
    Task task;
    EXPECT_EQ(listedFrom(site, "/start", task), (Lines{site.url("/site/pages/before.html"), site.url("/site/pages/"),
                                                       site.url("/site/pages/after.html"), site.url("/top")}));
}

TEST(StartAddress, ANonAsciiHostIsRequestedInItsIdnaFormAndListedAsWritten) {
    std::string startPage; // written once the port is known, before any request
    const LoggingSite site([&](httplib::Server& s) {
        s.Get("/dir/", [&](const auto&, auto& res) { html(res, startPage); });
        s.Get("/dir/a.html", [](const auto&, auto& res) { html(res, "a@xn--fsqu00a.xn--0zwm56d"); });
    });
    const std::string port = std::to_string(site.port());
    const std::string written = "http://例子.测试:" + port;
    const std::string idna = "xn--fsqu00a.xn--0zwm56d:" + port;
    startPage = "<a href='a.html'><a href='" + written + "/b.html'><a href='//XN--FSQU00A.xn--0zwm56d:" + port + "'>";
    FetchOptions options;
    // Ties the encoded name and port to the loopback address, so the test needs no DNS.
    options.resolve = {idna + ":127.0.0.1"};
    Task task(options);
    task.view.address = "例子.测试:" + port + "/dir/";
    EngineSteps::press(task.engine, task.view.request());

    EXPECT_EQ(task.view.pages.items(), (Lines{written + "/dir/a.html", written + "/b.html", "http://" + idna + "/"}));
    // The listed pages download side by side and reach the server in any order.
    Lines targets = site.targets();
    std::sort(targets.begin() + 1, targets.end());
    EXPECT_EQ(targets, (Lines{"/dir/", "/", "/b.html", "/dir/a.html"}));
    // Four requests, four equal Host values: the two spellings of the host end up as one on the
    // wire.
    EXPECT_EQ(site.hosts(), Lines(4, idna));
    EXPECT_EQ(task.view.mails.items(), Lines{"a@xn--fsqu00a.xn--0zwm56d"});
}

} // namespace
} // namespace lumeno::test

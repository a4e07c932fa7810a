// The pages' scripts run in the real helper (lumeno-mailscan-render, built without sanitizers in
// every build: Chromium does not run under them), against a site on 127.0.0.1 that logs what it is
// asked for. Each helper start costs most of a second, so the cases share a few tasks.

#include "curl_fetch.h"
#include "engine_steps.h"
#include "helper_renderer.h"
#include "logging_site.h"
#include "promised_times.h"
#include "quiet_events.h"
#include "scan_engine.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

using Clock = std::chrono::steady_clock;

// The ways sites hide an address from harvesters and show it to visitors, each a page whose bytes
// hold no address (a "@" in a script is written "\\x40") and whose scripts write one.
struct ScriptedPage {
    const char* path;
    const char* page;
    const char* address;
};

const ScriptedPage kScriptedPages[] = {
    {"/write.html",
     "<p>x</p><script>document.write('<a href=\"mai' + 'lto:written' + '&#64;' + 'example.org\">m</a>')</script>",
     "written@example.org"},
    {"/char-codes.html",
     "<div id=m></div><script>document.getElementById('m').innerHTML = "
     "String.fromCharCode(99,104,97,114,64,101,120,97,109,112,108,101,46,111,114,103)</script>",
     "char@example.org"},
    {"/eval.html",
     "<script>eval(unescape('%64%6F%63%75%6D%65%6E%74%2E%77%72%69%74%65%28%22%65%76%61%6C%22%2B%22%40%22%2B%22%65%78%61"
     "%6D%70%6C%65%2E%6F%72%67%22%29'))</script>",
     "eval@example.org"},
    {"/rot13.html",
     "<span id=r></span><script>const rot13 = s => s.replace(/[a-z]/gi, c => { const b = c <= 'Z' ? 65 : 97;"
     " return String.fromCharCode((c.charCodeAt(0) - b + 13) % 26 + b); });"
     " document.getElementById('r').textContent = rot13('ebg\\x40rknzcyr.bet')</script>",
     "rot@example.org"},
    {"/reversed.html",
     "<b id=v></b><script>document.getElementById('v').textContent = "
     "'gro.elpmaxe\\x40desrever'.split('').reverse().join('')"
     "</script>",
     "reversed@example.org"},
    {"/atob.html",
     "<i id=a></i><script>document.getElementById('a').textContent = atob('YXRvYkBleGFtcGxlLm9yZw==')</script>",
     "atob@example.org"},
    {"/es2015.html",
     "<div class=card data-user=es data-host=example.org></div><script>document.addEventListener('DOMContentLoaded', "
     "() => {"
     " for (const card of document.querySelectorAll('.card')) { const {user, host} = card.dataset;"
     " card.dataset.mail = `${user}2015\\x40${host}`; } });</script>",
     "es2015@example.org"},
    {"/app.html", "<html><head><script src=/static/footer.js defer></script></head><body><footer id=f></footer>",
     "spa@example.org"},
};

constexpr const char* kFooterScript =
    "const parts = ['spa', 'example.org'];"
    " document.getElementById('f').innerHTML = `<a href=\"mailto:${parts.join('@')}\">Write</a>`;";

struct Listed {
    std::string address;
    std::string page;
    bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& listed, std::ostream* out) {
    *out << listed.address << " on " << listed.page;
}

struct RenderedTask {
    QuietEvents events;
    CurlFetch fetch;
    HelperRenderer renderer;
    ScanEngine engine{events, fetch};

    explicit RenderedTask(RenderLimits limits = {})
        : renderer(LUMENO_RENDER_HELPER, limits) {
        engine.setPageRenderer(&renderer);
    }

    std::vector<Listed> scan(const std::string& address, bool runScripts = true) {
        ScanRequest request;
        request.address = address;
        request.runScripts = runScripts;
        EngineSteps::press(engine, request);
        std::vector<Listed> listed;
        const ScanResults& results = engine.results();
        for (std::size_t index = 0; index < results.mails().size(); ++index) {
            listed.push_back({std::string(results.mails().at(index)), std::string(results.pageOfMail(index))});
        }
        return listed;
    }
};

TEST(RenderedPages, EveryWayOfWritingAnAddressIsFoundAfterThePagesOwn) {
    test::LoggingSite site;
    std::string index = "<p>own@example.org</p>";
    for (const ScriptedPage& page : kScriptedPages) {
        site.set(page.path, page.page);
        index += std::string("<a href=") + page.path + ">x</a>";
    }
    site.set("/static/footer.js", kFooterScript);
    // Its own address again, which the document repeats: listed once, where its bytes show it.
    site.set("/plain.html",
             "<p>plain@example.org</p><script>document.body.append(' also' + '\\x40example.org')</script>");
    index += "<a href=/plain.html>x</a>";
    site.set("/", index);

    RenderedTask task;
    std::vector<Listed> expected;
    for (const ScriptedPage& page : kScriptedPages) {
        expected.push_back({page.address, site.url(page.path)});
    }
    expected.push_back({"plain@example.org", site.url("/plain.html")});
    expected.push_back({"also@example.org", site.url("/plain.html")});
    EXPECT_EQ(task.scan(site.url("/")), expected);
    EXPECT_EQ(task.renderer.counts().rendered, std::size(kScriptedPages) + 1);
    EXPECT_EQ(task.renderer.counts().helperStarts, 1U);

    // Without the choice, the pages' own bytes alone.
    EXPECT_EQ(task.scan(site.url("/"), false), (std::vector<Listed>{{"plain@example.org", site.url("/plain.html")}}));
}

TEST(RenderedPages, APageWithoutScriptsNeverStartsTheHelper) {
    test::LoggingSite site;
    site.set("/", "<p>a@example.org <noscript>b@example.org</noscript></p>");
    RenderedTask task;
    ScanRequest request;
    EXPECT_EQ(task.scan(site.url("/")).size(), 0U); // sub-page mode: the start page's links alone
    request.address = site.url("/");
    request.mode = ScanMode::CurrentPage;
    request.runScripts = true;
    EngineSteps::press(task.engine, request);
    EXPECT_EQ(task.engine.results().mails().size(), 2U);
    EXPECT_EQ(task.renderer.counts().helperStarts, 0U);
}

// An endless loop, a memory bomb, runaway recursion and requests of every kind to the page's own
// server: each page costs its limit at most, keeps its own addresses, asks the server for nothing,
// and the crawl goes on to a page rendered by a fresh helper.
TEST(RenderedPages, AHostilePageCostsItsLimitAndNothingElse) {
    test::LoggingSite site;
    const std::string requests =
        "<img src=/image.png><iframe src=/frame.html></iframe><link rel=stylesheet href=/style.css>"
        "<script src=https://other.test/x.js></script><script src=file:///etc/passwd></script>"
        "<script>document.body.append('asked' + '@example.org'); const tries = [() => fetch('/fetched'),"
        " () => { const x = new XMLHttpRequest(); x.open('GET', '/xhr'); x.send(); },"
        " () => { new Image().src = '/image2.png'; }, () => navigator.sendBeacon('/beacon'),"
        " () => window.open('/opened'), () => fetch('http://127.0.0.1:' + location.port + '/absolute')];"
        " for (const t of tries) { try { t(); } catch (e) {} } location.href = '/moved';</script>";
    site.set("/requests.html", "<p>requests@example.org</p>" + requests);
    site.set("/loop.html", "<p>loop@example.org</p><script>while (true) {}</script>");
    site.set("/bomb.html", "<p>bomb@example.org</p><script>const hoard = [];"
                           " for (;;) { hoard.push(new Array(1 << 20).fill(hoard.length)); }</script>");
    site.set("/deep.html",
             "<p>deep@example.org</p><script>const down = n => down(n + 1) + 1;"
             " try { down(0); } catch (e) {} document.body.append('after' + '@' + 'example.org')</script>");
    site.set("/after.html",
             "<i id=a></i><script>document.getElementById('a').textContent = 'next' + '@example.org'</script>");
    site.set("/", "<a href=/requests.html>0</a><a href=/loop.html>1</a><a href=/bomb.html>2</a><a href=/deep.html>3</a>"
                  "<a href=/after.html>4</a>");

    // The programs' own limits: a tighter one would fail the pages that must render on a loaded machine.
    const RenderLimits limits;
    RenderedTask task(limits);
    const auto started = Clock::now();
    const std::vector<Listed> listed = task.scan(site.url("/"));
    const auto took = Clock::now() - started;

    std::vector<std::string> addresses;
    for (const Listed& one : listed) {
        addresses.push_back(one.address);
    }
    EXPECT_EQ(addresses, (std::vector<std::string>{"requests@example.org", "asked@example.org", "loop@example.org",
                                                   "bomb@example.org", "deep@example.org", "after@example.org",
                                                   "next@example.org"}));
    // The pages download ahead, in any order; nothing else was asked for.
    std::vector<std::string> paths = site.paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/after.html", "/bomb.html", "/deep.html", "/loop.html",
                                               "/requests.html"}));
    // The loop's helper was replaced; the bomb ends at the script heap's cap (its renderer ends, or
    // the script is stopped) or at the helper's memory cap (the helper is replaced).
    const RenderCounts counts = task.renderer.counts();
    EXPECT_GE(counts.overLimit, 1U);
    EXPECT_GE(counts.helperStarts, 2U);
    EXPECT_EQ(counts.rendered + counts.overLimit, 5U);
    // Two pages at their limit at most, three helper starts, and the rest: no page took more.
    EXPECT_LT(took, 2 * limits.perPage + 3 * limits.startUp / 4 + test::kEventDeadline / 10);
}

TEST(RenderedPages, AStopEndsAPageWhoseScriptsRunOn) {
    test::LoggingSite site;
    site.set("/", "<p>own@example.org</p><script>while (true) {}</script>");
    RenderedTask task;
    ScanRequest request;
    request.address = site.url("/");
    request.mode = ScanMode::CurrentPage;
    request.runScripts = true;
    ASSERT_TRUE(task.engine.beginTask(request));
    std::thread stopper([&] {
        while (task.renderer.counts().helperStarts == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        task.engine.requestStop();
    });
    const auto started = Clock::now();
    task.engine.finishTask();
    stopper.join();
    EXPECT_LT(Clock::now() - started, RenderLimits{}.startUp + test::kStopWithin);
    EXPECT_EQ(task.engine.results().mails().size(), 1U);
}

} // namespace
} // namespace lumeno

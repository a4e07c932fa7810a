/*
 * Runs CurlFetch against small HTTP servers on the local machine and checks what a caller gets
 * back: decoded text, the final address, a failure worded for the user, or FetchCancelled. Each
 * test registers its handlers on a TestServer, makes a CurlFetch with default or adjusted
 * FetchOptions, and then fetches from it. Handlers run on the server's threads, so what they
 * record for the test is declared before the server and outlives it. Limits such as the page cap
 * and the stall time are set low where a test has to reach them.
 */
#include "curl_fetch.h"
#include "encoded_bytes.h"
#include "failure_texts.h"
#include "fetch_probes.h"
#include "promised_times.h"
#include "test_server.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

using namespace std::chrono_literals;
using test::serveStalled;
using test::TestServer;
using testing::HasSubstr;
using testing::Not;

using test::fetchFailureText;
using test::kNoCancel;

TEST(CurlFetch, DeliversPagesDecodedToUtf8) {
    const TestServer server([](httplib::Server& s) {
        s.Get("/utf8",
              [](const auto&, auto& res) { res.set_content("<p>中文 a@b.c</p>", "text/html; charset=utf-8"); });
        s.Get("/gbk", [](const auto&, auto& res) {
            // The body really is GBK, not just labelled so; the expected UTF-8 text comes out only
            // if the announced charset is applied.
            res.set_content(test::encoded("<p>中文 a@b.c</p>", "GBK"), "text/html; charset=gbk");
        });
        // Sent pre-compressed, under a type the test server does not compress again.
        s.Get("/gzip", [](const auto&, auto& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(test::gzipped("<p>中文 a@b.c</p>"), "application/octet-stream");
        });
        // An empty body is a page with empty text, not a failure.
        s.Get("/empty", [](const auto&, auto& res) { res.set_content("", "text/html"); });
    });
    CurlFetch fetch;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"/utf8", "<p>中文 a@b.c</p>"},
        {"/gbk", "<p>中文 a@b.c</p>"},
        {"/gzip", "<p>中文 a@b.c</p>"},
        {"/empty", ""},
    };
    // One CurlFetch takes all the paths in turn, so the charset announced by /gbk must not carry
    // over to /gzip, which announces none.
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fetch.fetch(server.url(path), kNoCancel).text, expected);
    }
}

TEST(CurlFetch, NamesItselfAndOffersCompression) {
    std::string userAgent;
    std::string acceptEncoding;
    const TestServer server([&](httplib::Server& s) {
        s.Get("/", [&](const httplib::Request& req, auto& res) {
            userAgent = req.get_header_value("User-Agent");
            acceptEncoding = req.get_header_value("Accept-Encoding");
            res.set_content("ok", "text/plain");
        });
    });
    CurlFetch fetch;
    fetch.fetch(server.url("/"), kNoCancel);
    // The two literals are joined at compile time, so LUMENO_VERSION has to be a string literal.
    EXPECT_EQ(userAgent, "lumeno-mailscan/" LUMENO_VERSION);
    EXPECT_THAT(acceptEncoding, HasSubstr("gzip"));
}

TEST(CurlFetch, ReusesOneConnectionForConsecutivePages) {
    std::mutex mutex;
    std::vector<int> clientPorts;
    const TestServer server([&](httplib::Server& s) {
        s.Get(R"(/page/\d+)", [&](const httplib::Request& req, auto& res) {
            // The handler may run on a different server thread for each request, so the list is
            // guarded here and again where the test reads it.
            const std::lock_guard lock(mutex);
            clientPorts.push_back(req.remote_port);
            res.set_content("page", "text/html");
        });
    });
    CurlFetch fetch;
    // The same CurlFetch has to make all three calls, one after another; calls that overlapped
    // could rightly open connections of their own.
    for (const char* path : {"/page/1", "/page/2", "/page/3"}) {
        fetch.fetch(server.url(path), kNoCancel);
    }
    // One connection means one client port for all three requests.
    const std::lock_guard lock(mutex);
    // Stops the test here if a request is missing, because the lines below index the list without
    // a check.
    ASSERT_EQ(clientPorts.size(), 3U);
    EXPECT_EQ(clientPorts[1], clientPorts[0]);
    EXPECT_EQ(clientPorts[2], clientPorts[0]);
}

TEST(CurlFetch, FollowsAtMostTenRedirects) {
    const TestServer server([](httplib::Server& s) {
        // /hop/N redirects N times before the page.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, auto& res) {
            const int left = std::stoi(req.matches[1]);
            // /hop/0 still redirects once, to /page, so /hop/N costs N + 1 redirects: /hop/9 runs
            // through 8 down to 0 and then to /page, ten in all, while /hop/10 needs an eleventh.
            res.set_redirect(left == 0 ? "/page" : "/hop/" + std::to_string(left - 1));
        });
        s.Get("/page", [](const auto&, auto& res) { res.set_content("arrived", "text/html"); });
        s.Get("/loop", [](const auto&, auto& res) { res.set_redirect("/loop"); });
    });
    CurlFetch fetch;
    EXPECT_EQ(fetch.fetch(server.url("/hop/0"), kNoCancel).text, "arrived");
    EXPECT_EQ(fetch.fetch(server.url("/hop/9"), kNoCancel).text, "arrived"); // ten redirects in all
    EXPECT_THAT(fetchFailureText(fetch, server.url("/hop/10")), HasSubstr("redirects"));
    EXPECT_THAT(fetchFailureText(fetch, server.url("/loop")), HasSubstr("redirects"));
}

TEST(CurlFetch, SaysWhereThePageWasServedFrom) {
    const TestServer server([](httplib::Server& s) {
        s.Get("/old", [](const auto&, auto& res) { res.set_redirect("/new/"); });
        s.Get("/new/", [](const auto&, auto& res) { res.set_content("page", "text/html"); });
    });
    CurlFetch fetch;
    EXPECT_EQ(fetch.fetch(server.url("/old"), kNoCancel).address, server.url("/new/"));
    EXPECT_EQ(fetch.fetch(server.url("/new/"), kNoCancel).address, server.url("/new/"));
    // A host beyond ASCII is asked for in IDNA form and reported as the caller wrote it.
    FetchOptions named;
    // The entry is host:port:address and spares the test a DNS lookup. It has to carry the IDNA
    // form, since that is the name the request asks for.
    named.resolve = {"xn--fsqu00a.xn--0zwm56d:" + std::to_string(server.port()) + ":127.0.0.1"};
    CurlFetch namedFetch(named);
    const std::string written = "http://例子.测试:" + std::to_string(server.port());
    EXPECT_EQ(namedFetch.fetch(written + "/new/", kNoCancel).address, written + "/new/");
    // The redirect gives just a path, so the host of the final address comes from the request,
    // where it is in IDNA form, and has to be turned back into what the caller wrote.
    EXPECT_EQ(namedFetch.fetch(written + "/old", kNoCancel).address, written + "/new/");
}

TEST(CurlFetch, RefusesEveryProtocolButHttpAndHttps) {
    const TestServer server([](httplib::Server& s) {
        // The first address is plain http and passes a check made on the caller's URL alone; the
        // ban has to hold for redirect targets too.
        s.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/passwd"); });
    });
    // If ftp were allowed, this port would give a connection failure, whose text lacks the word
    // the test looks for.
    const test::RefusingPort ftpPort;
    CurlFetch fetch;
    // The elements of the braced list must all have one type for it to be deduced, which is why
    // the bare literals are wrapped in std::string.
    for (const std::string& url :
         {server.url("/to-file"), std::string("file:///etc/passwd"),
          "ftp://127.0.0.1:" + std::to_string(ftpPort.port()) + "/", std::string("dict://127.0.0.1/")}) {
        SCOPED_TRACE(url);
        const std::string failure = fetchFailureText(fetch, url);
        EXPECT_THAT(failure, HasSubstr("Protocol"));
        // /etc/passwd normally starts with the root entry, so this text in a failure would mean
        // that the file had been read.
        EXPECT_THAT(failure, Not(HasSubstr("root:")));
    }
}

TEST(CurlFetch, FailsOnErrorStatusWithItsReasonPhrase) {
    const TestServer server([](httplib::Server& s) {
        s.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("<p>no such page</p>", "text/html");
        });
        s.Get("/busy", [](const auto&, auto& res) { res.status = 503; });
        // The status that counts is the one at the end of the redirects, not the redirect's own.
        s.Get("/moved-to-missing", [](const auto&, auto& res) { res.set_redirect("/missing"); });
    });
    CurlFetch fetch;
    EXPECT_EQ(fetchFailureText(fetch, server.url("/missing")), "HTTP 404 Not Found");
    EXPECT_EQ(fetchFailureText(fetch, server.url("/busy")), "HTTP 503 Service Unavailable");
    EXPECT_EQ(fetchFailureText(fetch, server.url("/moved-to-missing")), "HTTP 404 Not Found");
}

TEST(CurlFetch, FailsOnAPageOverTheCap) {
    // Being constexpr and used by value, kCap needs no capture in the handlers below; a run-time
    // value would.
    constexpr std::size_t kCap = std::size_t{64} * 1024;
    const TestServer server([](httplib::Server& s) {
        s.Get("/at-cap", [](const auto&, auto& res) { res.set_content(std::string(kCap, 'a'), "text/plain"); });
        // Announced by its length, under a type the test server sends as it is.
        s.Get("/announced",
              [](const auto&, auto& res) { res.set_content(std::string(kCap + 1, 'a'), "application/octet-stream"); });
        // A few hundred bytes on the wire that decode to 4 MiB.
        s.Get("/gzip-bomb", [](const auto&, auto& res) {
            res.set_header("Content-Encoding", "gzip");
            // The compressed body is far below the cap, while its 4 MiB of decoded text is 64
            // times the cap. Counting the bytes received would let it through, so the cap has to
            // apply to the decoded text.
            res.set_content(test::gzipped(std::string(std::size_t{4} << 20U, ' ')), "application/octet-stream");
        });
    });
    FetchOptions options;
    options.maxPageBytes = kCap;
    CurlFetch fetch(options);
    // The cap itself is still allowed: 65536 bytes pass, and the 65537 of /announced fail.
    EXPECT_EQ(fetch.fetch(server.url("/at-cap"), kNoCancel).text.size(), kCap);
    EXPECT_EQ(fetchFailureText(fetch, server.url("/announced")), "页面超过 64 KiB 上限");
    EXPECT_EQ(fetchFailureText(fetch, server.url("/gzip-bomb")), "页面超过 64 KiB 上限");
}

// A sitemap is read as the bytes that came, whatever it announces itself as, and up to its cap
// rather than not at all; the crawl's robots.txt holds for it, and names the sitemaps.
TEST(CurlFetch, ReadsAFileAsItsBytesUpToItsCap) {
    constexpr std::size_t kCap = std::size_t{64} * 1024;
    const TestServer server([](httplib::Server& s) {
        s.Get("/robots.txt", [](const auto&, auto& res) {
            // The sitemap is given as a path, and sitemapsNamedByRobots is expected to return it
            // just as written, without resolving it against the host.
            res.set_content("User-agent: *\nDisallow: /private\nSitemap: /map.xml.gz\n", "text/plain");
        });
        s.Get("/at-cap", [](const auto&, auto& res) { res.set_content(std::string(kCap, 'a'), "text/plain"); });
        s.Get("/announced", [](const auto&, auto& res) {
            // One byte over the cap, and a different letter, so a cut in the wrong place shows up
            // in the text.
            res.set_content(std::string(kCap, 'a') + "b", "application/octet-stream");
        });
        s.Get("/unannounced", [](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                // No length is announced here, so the cap is noticed while reading. The last piece
                // of a's starts at offset 65000 and runs to 66000, past the cap at 65536, so the
                // expected bytes are all a's.
                const std::string piece(1000, offset < kCap ? 'a' : 'b');
                sink.write(piece.data(), piece.size());
                // Ends the body for a client that reads on past the cap; returning true without
                // done() asks for another piece.
                if (offset > 2 * kCap) {
                    sink.done();
                }
                return true;
            });
        });
        // Here gzip is the type of the file and not a Content-Encoding, and the bytes are expected
        // still packed.
        s.Get("/map.xml.gz",
              [](const auto&, auto& res) { res.set_content(test::gzipped("<urlset/>"), "application/gzip"); });
        s.Get("/gbk",
              [](const auto&, auto& res) { res.set_content(test::encoded("中文", "GBK"), "text/html; charset=gbk"); });
        // The path does have a page, so its failure below can come from the robots.txt rule and
        // not from a 404.
        s.Get("/private", [](const auto&, auto& res) { res.set_content("secret", "text/plain"); });
    });
    FetchOptions options;
    options.honourRobots = true;
    CurlFetch fetch(options);
    const struct {
        const char* path;
        std::string bytes;
        // True when the body went on past the cap and the text holds just its beginning; a body of
        // exactly the cap is whole.
        bool cut;
    } cases[] = {
        {"/at-cap", std::string(kCap, 'a'), false},     {"/announced", std::string(kCap, 'a'), true},
        {"/unannounced", std::string(kCap, 'a'), true}, {"/map.xml.gz", test::gzipped("<urlset/>"), false},
        {"/gbk", test::encoded("中文", "GBK"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The cap is an argument of the call, and the outcome, failures included, comes back in
        // the CrawledPage, whereas fetch throws when cancelled.
        const CrawledPage file = fetch.fetchFile(server.url(c.path), kCap, kNoCancel);
        EXPECT_EQ(file.outcome, CrawledPage::Outcome::Page);
        EXPECT_EQ(file.page.text, c.bytes);
        EXPECT_EQ(file.cut, c.cut);
        EXPECT_EQ(file.page.address, server.url(c.path));
    }
    EXPECT_EQ(fetch.fetchFile(server.url("/private"), kCap, kNoCancel).failure.kind, FailureKind::Robots);
    // No handler is registered for /missing, so the server answers 404 by itself.
    EXPECT_EQ(fetch.fetchFile(server.url("/missing"), kCap, kNoCancel).failure.httpStatus, 404);
    // The address merely tells whose robots.txt to read; /any/page has no handler and need not
    // exist.
    EXPECT_EQ(fetch.sitemapsNamedByRobots(server.url("/any/page"), kNoCancel), std::vector<std::string>{"/map.xml.gz"});
    // Without robots.txt honoured, none is read.
    CurlFetch ignoring;
    // The server does name a sitemap, so the empty list shows that the option being off is what
    // counts.
    EXPECT_EQ(ignoring.sitemapsNamedByRobots(server.url("/"), kNoCancel), std::vector<std::string>{});
}

TEST(CurlFetch, FailsWhenTheServerStalls) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/stalled", [](const auto&, auto& res) { serveStalled(res, "<html>"); }); });
    FetchOptions options;
    options.stallTime = 300ms;
    CurlFetch fetch(options);
    // The 300 ms are set above; the 100 bytes are the default minimum, which this test leaves
    // alone.
    EXPECT_EQ(fetchFailureText(fetch, server.url("/stalled")), "下载停滞:300 毫秒内收到的数据不足 100 字节");
}

// The stall rule asks for enough bytes in each period, not for the whole page within one.
TEST(CurlFetch, KeepsASlowButSteadyDownload) {
    const TestServer server([](httplib::Server& s) {
        s.Get("/trickle", [](const auto&, auto& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= 300) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 // Ten bytes every 40 ms make 30 pieces and at least
                                                 // 1.2 s in all, three times the stall time. A limit
                                                 // on the whole download would end it, while each 400
                                                 // ms period still brings in close to 100 bytes.
                                                 std::this_thread::sleep_for(40ms);
                                                 sink.write("0123456789", 10);
                                                 return true;
                                             });
        });
    });
    FetchOptions options;
    options.stallTime = 400ms;
    // At this pace a period brings about 100 bytes at best, so a minimum of 100 would sit right on
    // the edge; 10 leaves room for a slow machine.
    options.stallMinBytes = 10;
    CurlFetch fetch(options);
    EXPECT_EQ(fetch.fetch(server.url("/trickle"), kNoCancel).text.size(), 300U);
}

// The window's words, with libcurl's after them as a detail, without the milliseconds libcurl says
// the attempt took: the same failure reads the same every time.
TEST(CurlFetch, ReportsCurlsMessageWhenNothingListens) {
    const test::RefusingPort port;
    CurlFetch fetch;
    EXPECT_EQ(fetchFailureText(fetch, "http://127.0.0.1:" + std::to_string(port.port()) + "/"),
              "无法连接(Failed to connect to 127.0.0.1 port " + std::to_string(port.port()) +
                  ": Couldn't connect to server)");
}

// libcurl loads the CA certificates before the TLS handshake begins, so an https request to a plain
// port is enough to reach the failure.
TEST(CurlFetch, NamesAMissingCaFileAndThePackageThatProvidesIt) {
    // A real listener lets the TCP connection succeed, so the failure is about the certificates
    // and not about a refused connection.
    const TestServer server(
        [](httplib::Server& s) { s.Get("/", [](const auto&, auto& res) { res.set_content("x", "text/html"); }); });
    const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/nonexistent/lumeno/ca-certificates.crt",
         "找不到 CA 证书文件 /nonexistent/lumeno/ca-certificates.crt,无法校验 https 网站:请安装 ca-certificates "
         "软件包"},
        // There but holding no certificate: the package would not cure it, so libcurl's words stay,
        // after the window's.
        {"/dev/null", "TLS 安全连接失败(error setting certificate file: /dev/null)"},
    };
    for (const auto& [caFile, expected] : cases) {
        FetchOptions options;
        options.caFile = caFile;
        // The CA file is an option given at construction, so each case needs a CurlFetch of its
        // own.
        CurlFetch fetch(options);
        EXPECT_EQ(fetchFailureText(fetch, address), expected) << caFile;
    }
}

TEST(CurlFetch, CancelSetBeforeTheCallThrowsWithoutARequest) {
    // Atomic because the handler counts on a server thread while the test reads the count on its
    // own.
    std::atomic<int> requests{0};
    const TestServer server([&](httplib::Server& s) {
        s.Get("/", [&](const auto&, auto& res) {
            ++requests;
            res.set_content("page", "text/html");
        });
    });
    const std::atomic<bool> cancel{true};
    CurlFetch fetch;
    EXPECT_THROW(fetch.fetch(server.url("/"), cancel), FetchCancelled);
    EXPECT_EQ(requests, 0);
}

TEST(CurlFetch, CancelEndsAStalledDownloadPromptly) {
    const TestServer server(
        [](httplib::Server& s) { s.Get("/stalled", [](const auto&, auto& res) { serveStalled(res, "<html>"); }); });
    CurlFetch fetch; // the default stall time of 30 s cannot end this download first
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread stopper([&] {
        std::this_thread::sleep_for(300ms);
        // Written before the flag is set and read after join(), so a plain time point is enough.
        // Taking the time first also puts the whole wait after the cancel into the measured span.
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
    });
    // EXPECT and not ASSERT: a failure must not leave the test before join(), because destroying a
    // thread that is still joinable ends the program.
    EXPECT_THROW(fetch.fetch(server.url("/stalled"), cancel), FetchCancelled);
    // Taken before join(), so that waiting for the stopper thread does not count towards the time
    // the cancel took.
    const auto returnedAt = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_LT(returnedAt - cancelledAt, test::kStopWithin);
}

} // namespace
} // namespace lumeno

// Every failure kind worded as a whole sentence in each language: ours first, a library's own
// English after it only as a detail in parentheses; the Chinese read from the compiled catalog.

#include "failure_cases.h"
#include "failure_words.h"
#include "page_fetch.h"
#include "progress_line.h"
#include "run_progress.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>
#include <libintl.h>

namespace lumeno {
namespace {

using namespace std::chrono_literals;

using test::failure;

// The reason goes in the third argument of failure(), the place where other cases put a host name,
// an address or a charset. The second, a library's detail, stays empty, so no parenthesised
// English is expected after the English wording. An empty reason must leave no trailing space: 502
// with "" reads "HTTP 502".
FetchFailure withStatus(long status, std::string reason) {
    FetchFailure made = failure(FailureKind::HttpStatus, {}, std::move(reason));
    made.httpStatus = status;
    return made;
}
// Only the stalled case passes a time; a size cap leaves it at 0ms. The cases cover both ends of
// the unit wording: 1 stays "1 byte", while 64 shifted left by 20 bits, 67108864, reads "64 MiB".
FetchFailure withSize(FailureKind kind, std::uint64_t bytes, std::chrono::milliseconds time = 0ms) {
    FetchFailure made = failure(kind);
    made.bytes = bytes;
    made.time = time;
    return made;
}
// A timeout has two wordings. With a time set and no detail, as here, the sentence names the
// limit, so 1500ms gives "1500 ms"; with only a library's detail, it reads "timed out (...)".
FetchFailure withTime(std::chrono::milliseconds time) {
    FetchFailure made = failure(FailureKind::TimedOut);
    made.time = time;
    return made;
}
// SitemapCut is built both here and by withSize: a count of 50000 is worded in addresses, a byte
// cap in MiB. Each helper fills just one of the two fields, which is how the wording can tell them
// apart.
FetchFailure counted(FailureKind kind, std::uint64_t count) {
    FetchFailure made = failure(kind);
    made.count = count;
    return made;
}
// The cause is a whole failure of its own, held by pointer because a type cannot contain itself.
// Its sentence is nested inside the outer one, parentheses within parentheses, in the language of
// the outer sentence.
FetchFailure robotsUnreadable(FetchFailure cause) {
    FetchFailure made = failure(FailureKind::RobotsUnreadable);
    made.cause = std::make_shared<const FetchFailure>(std::move(cause));
    return made;
}

// The program's Chinese catalog under a Chinese locale, as a user running it there has it.
class FailureWords : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // gettext prefers LANGUAGE to the locale, so a value left in the tester's environment
        // could select another language's catalog.
        unsetenv("LANGUAGE");
        // LC_CTYPE decides the charset gettext converts its translations to; left at "C", Chinese
        // characters could not be represented. setlocale returns null when the locale is missing,
        // and the assertion then leaves the setup here.
        ASSERT_NE(std::setlocale(LC_CTYPE, "zh_CN.UTF-8"), nullptr) << "the zh_CN.UTF-8 locale is not installed";
        ASSERT_NE(std::setlocale(LC_MESSAGES, "zh_CN.UTF-8"), nullptr);
        bindtextdomain("lumeno-mailscan-cli", LUMENO_CLI_LOCALE_DIR);
        textdomain("lumeno-mailscan-cli");
    }
    // The locale belongs to the whole process, so it goes back to "C", the one a program starts
    // in, for suites run later in the same process.
    static void TearDownTestSuite() {
        std::setlocale(LC_CTYPE, "C");
        std::setlocale(LC_MESSAGES, "C");
    }
};

TEST_F(FailureWords, EachKindIsOneSentenceInEachLanguage) {
    const std::string refused = "Failed to connect to 127.0.0.1 port 9: Couldn't connect to server";
    const struct {
        FetchFailure failure;
        std::string english;
        std::string chinese;
    } cases[] = {
        {failure(FailureKind::Connect, refused), "cannot connect (" + refused + ")", "无法连接（" + refused + "）"},
        {failure(FailureKind::NameLookup, "Could not resolve host: nowhere.test"),
         "host name not found (Could not resolve host: nowhere.test)",
         "无法解析主机名（Could not resolve host: nowhere.test）"},
        {failure(FailureKind::HostName, "string start/ends with forbidden hyphen", "-例子-.测试"),
         "the host name -例子-.测试 is no valid international domain name (string start/ends with forbidden hyphen)",
         "主机名 -例子-.测试 不是有效的国际化域名（string start/ends with forbidden hyphen）"},
        {failure(FailureKind::Tls, "SSL certificate problem: self-signed certificate"),
         "secure connection (TLS) failed (SSL certificate problem: self-signed certificate)",
         "TLS 安全连接失败（SSL certificate problem: self-signed certificate）"},
        {failure(FailureKind::TimedOut, "Connection timed out"), "timed out (Connection timed out)",
         "连接超时（Connection timed out）"},
        {withTime(1500ms), "not whole within its time limit of 1500 ms", "超过 1500 毫秒时限仍未下载完整"},
        {withSize(FailureKind::Stalled, 100, 30s), "stalled: less than 100 bytes in 30 s",
         "下载停滞：30 秒内收到的数据少于 100 字节"},
        {withSize(FailureKind::TooLarge, 1), "page larger than its cap of 1 byte", "网页大小超过上限 1 字节"},
        {withSize(FailureKind::TooLarge, 64ULL << 20U), "page larger than its cap of 64 MiB",
         "网页大小超过上限 64 MiB"},
        {withStatus(404, "Not Found"), "HTTP 404 Not Found", "HTTP 错误 404（Not Found）"},
        {withStatus(502, ""), "HTTP 502", "HTTP 错误 502"},
        {failure(FailureKind::Empty), "empty page", "网页为空"},
        {failure(FailureKind::RedirectRefused, "Maximum (10) redirects followed"),
         "redirect refused (Maximum (10) redirects followed)", "重定向被拒绝（Maximum (10) redirects followed）"},
        {failure(FailureKind::PrivateAddress, {}, "10.0.0.1"), "refused to connect to the non-public address 10.0.0.1",
         "拒绝连接非公网地址 10.0.0.1"},
        {failure(FailureKind::Charset, {}, "EUC-TW"), "no converter for the charset EUC-TW",
         "没有字符集 EUC-TW 的转换器"},
        {failure(FailureKind::Robots), "disallowed by robots.txt", "robots.txt 不允许"},
        {robotsUnreadable(failure(FailureKind::Connect, refused)),
         "robots.txt unreadable (cannot connect (" + refused + "))",
         "无法读取 robots.txt（无法连接（" + refused + "））"},
        {counted(FailureKind::HostGivenUp, 1), "not requested: its host timed out 1 time in a row and was given up",
         "未请求：其主机已连续超时 1 次，已被放弃"},
        {counted(FailureKind::HostGivenUp, 3), "not requested: its host timed out 3 times in a row and was given up",
         "未请求：其主机已连续超时 3 次，已被放弃"},
        {failure(FailureKind::SitemapUnreadable, "not well-formed (invalid token)"),
         "unreadable as a sitemap (not well-formed (invalid token))",
         "无法作为站点地图读取（not well-formed (invalid token)）"},
        {counted(FailureKind::SitemapCut, 50'000), "sitemap read up to its cap of 50000 addresses, the rest left",
         "站点地图只读取到上限 50000 个网址，其余已略过"},
        {withSize(FailureKind::SitemapCut, 50ULL << 20U), "sitemap read up to its cap of 50 MiB, the rest left",
         "站点地图只读取到上限 50 MiB，其余已略过"},
        {counted(FailureKind::SitemapsSpent, 50), "sitemap not read: the start address has read 50 sitemaps, its most",
         "未读取站点地图：该起始网址已读取 50 个站点地图，已达上限"},
        {failure(FailureKind::Other, "Recv failure: Connection reset by peer"),
         "download failed (Recv failure: Connection reset by peer)",
         "下载失败（Recv failure: Connection reset by peer）"},
        {failure(FailureKind::Other), "download failed", "下载失败"},
        // An exception that is no download's failure is this program's fault, not the page's.
        {failureOf(std::bad_alloc()), "internal failure of this program (std::bad_alloc)",
         "程序内部错误（std::bad_alloc）"},
    };
    for (const auto& c : cases) {
        // The locale is Chinese throughout this loop, so this also checks that the English wording
        // does not follow the user's locale.
        EXPECT_EQ(failureMessage(c.failure, Words::English), c.english);
        EXPECT_EQ(failureMessage(c.failure, Words::User), c.chinese);
        // Both sides are truth values: the name is "other" exactly when the kind is Other. A
        // specific kind that fell back to that name would fail here.
        EXPECT_EQ(failureKindName(c.failure.kind) == std::string("other"), c.failure.kind == FailureKind::Other);
    }
}

TEST_F(FailureWords, ADatabaseFailureIsWordedByWhatWentWrong) {
    using Kind = DatabaseFailure::Kind;
    // The middle value of a failure is an errno, 0 where the system gave none. The expected text
    // is a std::string because strerror may reuse its buffer: each result is copied before the
    // next call.
    const struct {
        DatabaseFailure failure;
        std::string chinese;
    } cases[] = {
        {{Kind::NotADatabase, 0, "file is not a database"}, "它不是 SQLite 数据库"},
        {{Kind::Damaged, 0, "database disk image is malformed"}, "数据库已损坏（database disk image is malformed）"},
        {{Kind::Locked, 0, "database is locked"}, "另一个程序锁定了该数据库"},
        {{Kind::ReadOnly, 0, "attempt to write a readonly database"}, "该数据库只能读取，不能写入"},
        // The system's own reasons, in the same language (glibc's catalog).
        {{Kind::Full, ENOSPC, "database or disk is full"}, std::strerror(ENOSPC)},
        {{Kind::System, EACCES, "unable to open database file"}, std::strerror(EACCES)},
        {{Kind::Other, 0, "out of memory"}, "数据库出错（out of memory）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(databaseFailureMessage(c.failure), c.chinese);
        // gettext puts '?' for characters the charset lacks. The strerror cases would pass the
        // comparison above even then, as both sides would be garbled alike; this check catches
        // that.
        EXPECT_EQ(databaseFailureMessage(c.failure).find('?'), std::string::npos);
    }
}

// The progress line's counts, each in its plural: "1 failure", never "1 failures". What a terminal
// is shown first: the line is drawn at once the first time.
TEST_F(FailureWords, TheProgressLineCountsInEachLanguagesPlurals) {
    const auto firstShown = [](std::size_t startAddresses, bool failure) {
        std::FILE* stream = std::tmpfile();
        {
            // The inner block destroys both objects before the file is read back, so whatever they
            // write up to their end is in the text compared.
            ProgressLine line(stream, true);
            RunProgress progress(line);
            progress.setStartAddressCount(startAddresses);
            if (failure) {
                progress.failure("x");
            } else {
                progress.startAddressDone();
            }
        }
        // Rewinding also flushes the stream, which C requires between writing to it and reading
        // from it.
        std::rewind(stream);
        std::string text;
        // c is an int so that EOF stays distinct from every byte value; the bytes of a Chinese
        // character are appended one by one.
        for (int c = 0; (c = std::fgetc(stream)) != EOF;) {
            text += static_cast<char>(c);
        }
        std::fclose(stream);
        return text;
    };
    // The message gets a line of its own, then the count line is drawn: carriage return, erase to
    // the end of the line, text. A failure does not complete a start address, hence 0/1.
    EXPECT_EQ(firstShown(1, true), "x\n\r\033[K起始网址 0/1，网页 0，地址 0，失败 1");
    std::setlocale(LC_MESSAGES, "C");
    EXPECT_EQ(firstShown(1, true), "x\n\r\033[K0/1 start address, 0 pages, 0 addresses, 1 failure");
    // The plural follows the total, not the number done: 1/2 takes "addresses", and zero takes the
    // plural too.
    EXPECT_EQ(firstShown(2, false), "\r\033[K1/2 start addresses, 0 pages, 0 addresses, 0 failures");
    // The suite's setup runs once, so a test that runs after this one relies on Chinese being
    // restored.
    std::setlocale(LC_MESSAGES, "zh_CN.UTF-8");
}

} // namespace
} // namespace lumeno

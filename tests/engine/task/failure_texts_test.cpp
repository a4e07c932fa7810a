// The window's description of each failure kind: a whole sentence in its fixed Chinese, a library's
// own English only as a detail in parentheses after it.

#include "failure_cases.h"
#include "failure_texts.h"
#include "page_fetch.h"

#include <memory>
#include <new>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

using namespace std::chrono_literals;

using test::failure;

// Each row sets a failure against the full text for the window, so a changed bracket or colon
// fails as well. Texts with figures take them from the failure's own fields, which is why those
// failures are filled in one by one before the table.
TEST(FailureTexts, EachKindIsAChineseSentenceWithALibrarysWordsOnlyAsADetail) {
    // Used both as the library's detail and inside the expected texts, so the two cannot drift
    // apart.
    const std::string refused = "Failed to connect to 127.0.0.1 port 9: Couldn't connect to server";
    FetchFailure stalled = failure(FailureKind::Stalled);
    // Both values show up in the text: fewer than 100 bytes within 30 seconds.
    stalled.bytes = 100;
    stalled.time = 30s;
    FetchFailure spent = failure(FailureKind::SiteTimeSpent);
    spent.time = 90s;
    // The two cut sitemaps share one kind; the field that is set, count or bytes, decides whether
    // the text speaks of addresses or of size.
    FetchFailure cutAtAddresses = failure(FailureKind::SitemapCut);
    cutAtAddresses.count = 50'000;
    FetchFailure cutAtBytes = failure(FailureKind::SitemapCut);
    // 50 shifted left by 20 bits is 52,428,800 bytes, which the text must give as 50 MiB.
    cutAtBytes.bytes = 50ULL << 20U;
    FetchFailure sitemapsSpent = failure(FailureKind::SitemapsSpent);
    sitemapsSpent.count = 50;
    FetchFailure unreadable = failure(FailureKind::RobotsUnreadable);
    // The cause is described by the same rules and put in parentheses, so the expected text has
    // two nested pairs.
    unreadable.cause = std::make_shared<const FetchFailure>(failure(FailureKind::Connect, refused));
    const struct {
        // Shares its name with the helper function; the rows still call the function, as their
        // initialisers stand outside the struct's scope.
        FetchFailure failure;
        std::string text;
    } cases[] = {
        {failure(FailureKind::Connect, refused), "无法连接(" + refused + ")"},
        {failure(FailureKind::NameLookup, "Could not resolve host: nowhere.test"),
         "无法解析主机名(Could not resolve host: nowhere.test)"},
        {failure(FailureKind::HostName, "string start/ends with forbidden hyphen", "-例子-.测试"),
         "主机名 -例子-.测试 不是有效的国际化域名(string start/ends with forbidden hyphen)"},
        {failure(FailureKind::Tls, "SSL certificate problem: self-signed certificate"),
         "TLS 安全连接失败(SSL certificate problem: self-signed certificate)"},
        {failure(FailureKind::TimedOut, "Connection timed out"), "连接超时(Connection timed out)"},
        {failure(FailureKind::RedirectRefused, "Maximum (10) redirects followed"),
         "重定向被拒绝(Maximum (10) redirects followed)"},
        {failure(FailureKind::Other, "Recv failure: Connection reset by peer"),
         "下载失败(Recv failure: Connection reset by peer)"},
        {failure(FailureKind::Other), ""}, // no failure: a page that was had
        {failureOf(std::bad_alloc()), "程序内部错误(std::bad_alloc)"},
        // The texts the window had already, byte for byte.
        {stalled, "下载停滞:30 秒内收到的数据不足 100 字节"},
        {unreadable, "robots.txt 无法读取(无法连接(" + refused + "))"},
        {failure(FailureKind::Charset, {}, "EUC-TW"), "无法转换字符集 EUC-TW"},
        {spent, "未请求:该起始地址的 90 秒时间预算已用完"},
        {failure(FailureKind::SitemapUnreadable, "not well-formed (invalid token)"),
         "无法作为站点地图读取(not well-formed (invalid token))"},
        {cutAtAddresses, "站点地图只读取到上限 50000 个网址,其余已略过"},
        {cutAtBytes, "站点地图只读取到上限 50 MiB,其余已略过"},
        {sitemapsSpent, "未读取站点地图:该起始地址已读取 50 个站点地图,已达上限"},
    };
    for (const auto& c : cases) {
        // A mismatch does not end the loop, so one run reports each wrong text.
        EXPECT_EQ(describeFailure(c.failure), c.text);
    }
}

} // namespace
} // namespace lumeno

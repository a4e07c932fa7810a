// Connections judged by the address actually connected to: with a judge set, a loopback, private,
// link-local, unique-local, carrier-grade NAT, multicast or unspecified address is refused before
// its socket exists, whether it comes from the start address, a name that resolves to it, or a
// redirect. Every name here is pinned to 127.0.0.1, and every refused address is refused before a
// packet leaves: nothing is sent beyond loopback.

#include "curl_fetch.h"
#include "failure_texts.h"
#include "fetch_probes.h"
#include "public_address.h"
#include "test_server.h"

#include <atomic>
#include <string>

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace lumeno {
namespace {

using test::TestServer;
using testing::HasSubstr;

using test::fetchFailureText;
using test::kNoCancel;

sockaddr_storage addressOf(const std::string& text) {
    sockaddr_storage storage{};
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*.
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
    } else if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
    } else {
        ADD_FAILURE() << "not an address: " << text;
    }
    return storage;
}

bool isPublic(const std::string& text) {
    const sockaddr_storage storage = addressOf(text);
    return isPublicAddress(reinterpret_cast<const sockaddr&>(storage)); // NOLINT: sockets API
}

TEST(PublicAddress, EveryRangeOfTheLocalNetworkIsRefused) {
    const char* const refused[] = {
        "127.0.0.1",
        "127.255.0.9",
        "10.0.0.1",
        "10.255.255.255",
        "172.16.0.1",
        "172.31.255.254",
        "192.168.1.1",
        "100.64.0.1",
        "100.127.255.254",
        "169.254.169.254",
        "224.0.0.1",
        "239.255.255.250",
        "0.0.0.0",
        "0.1.2.3",
        "::",
        "::1",
        "fe80::1",
        "febf::1",
        "fc00::1",
        "fdff:ffff::1",
        "ff02::1",
        "::ffff:127.0.0.1",
        "::ffff:10.0.0.1",
        "::ffff:192.168.0.1",
    };
    for (const char* address : refused) {
        EXPECT_FALSE(isPublic(address)) << address;
    }
    const char* const allowed[] = {
        "1.1.1.1",         "9.255.255.255",   "11.0.0.0",    "172.15.255.255",  "172.32.0.0",
        "192.167.255.255", "100.63.255.255",  "100.128.0.0", "169.253.255.255", "223.255.255.255",
        "2001:db8::1",     "2606:4700::1111", "fec0::1",     "::ffff:8.8.8.8",
    };
    for (const char* address : allowed) {
        EXPECT_TRUE(isPublic(address)) << address;
    }
}

// A site whose "/to?TARGET" redirects to TARGET, and a bystander on another port of 127.0.0.1 that
// counts whatever reaches it.
struct RedirectingSite {
    std::atomic<int> bystanderRequests{0};
    TestServer site{[](httplib::Server& s) {
        s.Get("/to",
              [](const auto& request, auto& response) { response.set_redirect(request.get_param_value("target")); });
        s.Get("/", [](const auto&, auto& response) { response.set_content("fine@example.com", "text/html"); });
    }};
    TestServer bystander{[this](httplib::Server& s) {
        s.Get(R"(/.*)", [this](const auto&, auto& response) {
            ++bystanderRequests;
            response.set_content("reached", "text/html");
        });
    }};

    // The judge of the command line's --no-private, except that it lets the site itself through: a
    // test has nothing but loopback to redirect from.
    FetchOptions options() const {
        FetchOptions options;
        const int sitePort = site.port();
        options.mayConnectTo = [sitePort](const sockaddr& address) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address); // NOLINT: sockets API
            const bool isTheSite = address.sa_family == AF_INET && ntohl(v4.sin_addr.s_addr) == INADDR_LOOPBACK &&
                                   ntohs(v4.sin_port) == sitePort;
            return isTheSite || isPublicAddress(address);
        };
        options.resolve = {"intranet.example:" + std::to_string(bystander.port()) + ":127.0.0.1"};
        return options;
    }
};

TEST(NoPrivate, ARedirectToTheLocalNetworkIsRefusedNamingTheAddress) {
    RedirectingSite local;
    CurlFetch fetch(local.options());
    const std::string bystander = std::to_string(local.bystander.port());
    const struct {
        std::string target;
        std::string refused;
    } cases[] = {
        {"http://10.0.0.1/", "10.0.0.1"},
        {"http://192.168.1.1:8080/admin", "192.168.1.1"},
        {"http://172.16.0.1/", "172.16.0.1"},
        {"http://100.64.0.1/", "100.64.0.1"},
        {"http://169.254.169.254/latest/meta-data/", "169.254.169.254"},
        {"http://224.0.0.1/", "224.0.0.1"},
        {"http://0.0.0.0:" + bystander + "/", "0.0.0.0"},
        {"http://127.0.0.1:" + bystander + "/", "127.0.0.1"},
        {"http://intranet.example:" + bystander + "/", "127.0.0.1"},
        {"http://[::1]:" + bystander + "/", "::1"},
        {"http://[fc00::1]/", "fc00::1"},
        {"http://[fe80::1]/", "fe80::1"},
        {"http://[ff02::1]/", "ff02::1"},
        {"http://[::ffff:10.0.0.1]/", "::ffff:10.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(fetchFailureText(fetch, local.site.url("/to?target=") + c.target), "拒绝连接非公网地址 " + c.refused);
    }
    EXPECT_EQ(local.bystanderRequests, 0);
    // The site itself still serves.
    EXPECT_EQ(fetch.fetch(local.site.url("/"), kNoCancel).text, "fine@example.com");
}

TEST(NoPrivate, APublicLookingNameOfALoopbackAddressIsRefusedBeforeAnyRequest) {
    std::atomic<int> requests{0};
    const TestServer site([&](httplib::Server& s) {
        s.Get(R"(/.*)", [&](const auto&, auto& response) {
            ++requests;
            response.set_content("a@b.example", "text/html");
        });
    });
    FetchOptions options;
    options.mayConnectTo = isPublicAddress;
    options.resolve = {"www.example.com:" + std::to_string(site.port()) + ":127.0.0.1"};
    CurlFetch fetch(options);
    const std::string address = "http://www.example.com:" + std::to_string(site.port()) + "/";
    EXPECT_EQ(fetchFailureText(fetch, address), "拒绝连接非公网地址 127.0.0.1");
    // A crawl's pages go through the same judge.
    TextList pages;
    pages.append(address + "page.html");
    const CrawledPage crawled = fetch.fetchInOrder(pages, kNoCancel)->next();
    EXPECT_EQ(crawled.outcome, CrawledPage::Outcome::Failed);
    EXPECT_EQ(describeFailure(crawled.failure), "拒绝连接非公网地址 127.0.0.1");
    EXPECT_EQ(requests, 0);
}

} // namespace
} // namespace lumeno

#include "curl_fetch.h"
#include "fetch_probes.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

namespace lumeno {
namespace {

using test::kNoCancel;
using testing::HasSubstr;

const std::filesystem::path kTls = LUMENO_TEST_TLS_DIR;

// An https site on 127.0.0.1, its certificate signed by the test CA.
class HttpsSite {
public:
    HttpsSite()
        : server_((kTls / "site.pem").c_str(), (kTls / "site.key").c_str()) {
        server_.Get("/", [](const auto&, auto& res) { res.set_content("<p>x@example.com</p>", "text/html"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~HttpsSite() {
        server_.stop();
        thread_.join();
    }
    HttpsSite(const HttpsSite&) = delete;
    HttpsSite& operator=(const HttpsSite&) = delete;
    HttpsSite(HttpsSite&&) = delete;
    HttpsSite& operator=(HttpsSite&&) = delete;

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::SSLServer server_;
    int port_ = -1;
    std::thread thread_;
};

// The CA file is read at a run's first https connection and kept for the run: a wide run would
// otherwise read and parse it again at every connection. A CA file changed on disk reaches the next
// run, which trusts that file and no other CA of the system. (A second site, since libcurl resumes
// a TLS session with the first without checking its certificate again.)
TEST(CaStore, IsTheCaFileReadOnceARun) {
    const HttpsSite first;
    const HttpsSite second;
    const auto caFile = std::filesystem::temp_directory_path() / ("lumeno-ca-" + std::to_string(getpid()) + ".pem");
    std::filesystem::copy_file(kTls / "ca.pem", caFile, std::filesystem::copy_options::overwrite_existing);
    FetchOptions options;
    options.caFile = caFile.string();

    CurlFetch run(options);
    EXPECT_THAT(run.fetch(first.url(), kNoCancel).text, HasSubstr("x@example.com"));
    std::filesystem::copy_file(kTls / "other-ca.pem", caFile, std::filesystem::copy_options::overwrite_existing);
    EXPECT_THAT(run.fetch(second.url(), kNoCancel).text, HasSubstr("x@example.com"));

    CurlFetch nextRun(options);
    EXPECT_THAT(test::fetchFailureText(nextRun, second.url()), HasSubstr("SSL certificate problem"));
    std::filesystem::remove(caFile);
}

} // namespace
} // namespace lumeno

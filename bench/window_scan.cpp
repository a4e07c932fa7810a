// The window on a huge page: a page of MEGABYTES (default 64) MiB holding a million markers and a
// million links is served on 127.0.0.1 and scanned by the real window, offscreen, from the press
// to the task's end. Reports the time, the longest wait of a UI event during the scan (a 10 ms
// timer's lateness), and the memory the scan took at its peak (the process's peak less what it
// held at the press, the server's copy of the page among it) against the page's size.
//
//   window_scan [--mode current|sub] [--megabytes N] [--write-page FILE] [--address URL]
//
// --write-page also writes the generated page to FILE, so that `extract` can walk the same bytes.
// --address scans the page at URL instead, served by another server on 127.0.0.1 (scripts/bench
// serves the written page with nginx, so that the window and `curl` download from the same one);
// give its size with --megabytes for the memory figure.
//
// In sub-page mode every link leads to a small page of the same server, so the crawl downloads a
// million pages.

#include "curl_fetch.h"
#include "main_window.h"
#include "window_controls.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// Lines of about 64 bytes, each with one address and one link.
std::string hugePage(std::size_t bytes) {
    std::string page;
    page.reserve(bytes + 128);
    for (std::size_t i = 0; page.size() + 128 < bytes; ++i) { // just under the size: the download cap is inclusive
        const std::string n = std::to_string(i);
        page.append("<li><a href=\"/p/").append(n).append("\">u").append(n).append("@example.com</a></li>\n");
        const auto padding = 64 - 38 - 2 * static_cast<long>(n.size());
        page.append(static_cast<std::size_t>(std::max(0L, padding)), ' ');
    }
    return page;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int usage() {
    std::fprintf(stderr,
                 "usage: window_scan [--mode current|sub] [--megabytes N] [--write-page FILE] [--address URL]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool subPages = false;
    std::size_t megabytes = 64;
    std::string pageFile;
    QString address;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--mode" && i + 1 < argc &&
            (std::string_view(argv[i + 1]) == "current" || std::string_view(argv[i + 1]) == "sub")) {
            subPages = std::string_view(argv[++i]) == "sub";
        } else if (arg == "--megabytes" && i + 1 < argc) {
            megabytes = std::stoul(argv[++i]);
        } else if (arg == "--write-page" && i + 1 < argc) {
            pageFile = argv[++i];
        } else if (arg == "--address" && i + 1 < argc) {
            address = QString::fromLocal8Bit(argv[++i]);
        } else {
            return usage();
        }
    }
    if (!address.isEmpty() && !pageFile.empty()) {
        return usage(); // nothing generated to write
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    setenv("no_proxy", "*", 1);

    const std::string page = address.isEmpty() ? hugePage(megabytes << 20U) : std::string();
    if (!pageFile.empty() && !(std::ofstream(pageFile, std::ios::binary) << page)) {
        std::fprintf(stderr, "window_scan: cannot write %s\n", pageFile.c_str());
        return 1;
    }
    httplib::Server server;
    server.set_tcp_nodelay(true);
    // The window keeps its connection open after the scan; the server's end waits out the idle
    // connection before it stops, which would add seconds to every run of the benchmark.
    server.set_keep_alive_timeout(1);
    // Sent as is, as a web server sends a static file: the test server would otherwise spend the
    // run compressing it with brotli for a client that accepts that.
    server.Get("/", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(page.size(), "text/html; charset=utf-8",
                                      [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          return sink.write(page.data() + offset,
                                                            std::min(length, page.size() - offset));
                                      });
    });
    server.Get(R"(/p/\d+/)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<p>nothing here</p>", "text/html; charset=utf-8");
    });
    std::thread serving;
    if (address.isEmpty()) {
        address = QStringLiteral("http://127.0.0.1:%1/").arg(server.bind_to_any_port("127.0.0.1"));
        serving = std::thread([&] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    QApplication app(argc, argv);
    lumeno::CurlFetch fetch;
    lumeno::MainWindow form(fetch);
    form.controls().addressBox->setText(address);
    (subPages ? form.controls().subPageOption : form.controls().currentPageOption)->setChecked(true);
    form.show();

    QElapsedTimer sinceTick;
    qint64 longestWait = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestWait = std::max(longestWait, sinceTick.restart() - 10); });
    QElapsedTimer scan;
    long baselineKilobytes = 0; // the page's own copy in this process's server, Qt, fonts
    QObject::connect(&form, &lumeno::MainWindow::taskEnded, [&] {
        const double seconds = static_cast<double>(scan.elapsed()) / 1000.0;
        // A page served elsewhere is taken to be of the size asked for with --megabytes.
        const double pageMiB =
            page.empty() ? static_cast<double>(megabytes) : static_cast<double>(page.size()) / (1 << 20);
        const double peakMiB = static_cast<double>(peakKilobytes() - baselineKilobytes) / 1024.0;
        std::printf("mode %s, page %.0f MiB: %s\n", subPages ? "sub" : "current", pageMiB,
                    qPrintable(form.controls().statusLabel->text() + ", " + form.controls().pageCounter->text() + ", " +
                               form.controls().mailCounter->text()));
        std::printf("scan %.2f s, longest UI wait %lld ms, memory for the scan %.0f MiB (%.2f x the page)\n", seconds,
                    static_cast<long long>(longestWait), peakMiB, peakMiB / pageMiB);
        QCoreApplication::quit();
    });
    QTimer press;
    press.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [&] {
        sinceTick.start();
        ticks.start(10);
        baselineKilobytes = peakKilobytes();
        scan.start();
        form.pressScanButton();
    });
    press.start(100);
    const int result = QApplication::exec();
    if (serving.joinable()) {
        server.stop();
        serving.join();
    }
    return result;
}

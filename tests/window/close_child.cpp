// Opens the window, starts a scan, and closes the window at the moment the close test asks for:
//   stalled-download  while the real page fetch waits on a server that has stopped sending
//   hung-fetch        while a page fetch hangs where it never looks at the stop request
//   message-box       while the task waits for the "网络故障" message box
//   after-ms:N        N milliseconds into a sub-page scan of a site of many pages, wherever it is
// It prints "closing" just before the close, so the test can time the rest of the process.

#include "curl_fetch.h"
#include "local_site.h"
#include "main_window.h"
#include "program_end.h"
#include "sanitizer_scale.h"
#include "scripted_fetch.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // A start page of many links, pages of many addresses, and last a page that never finishes, so
    // the scan is still running at the latest moment. Under a sanitizer, where building the pages
    // and scanning them take several times as long, fewer addresses fill the same moments.
    constexpr int kAddressesPerPage = lumeno::test::bySanitizer(3000, 600);
    std::map<std::string, std::string> pages;
    std::string start;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "/site/p" + std::to_string(i) + ".html";
        start += "<a href='" + name + "'>page</a>" + std::string(1000, ' ');
        for (int line = 0; line < kAddressesPerPage; ++line) {
            pages[name] += " m" + std::to_string(line) + "@p" + std::to_string(i) + ".test";
        }
    }
    pages["/site/"] = start + "<a href='/stall/'>";
    lumeno::test::LocalSite site(pages);
    lumeno::CurlFetch curl;
    lumeno::test::ScriptedFetch scripted; // an empty page: the message box
    scripted.hangs = mode == "hung-fetch";
    std::function<bool()> timeToClose;
    QElapsedTimer sinceStart;
    sinceStart.start();
    const bool afterDelay = mode.startsWith("after-ms:");
    if (afterDelay) {
        const qint64 delay = mode.mid(9).toLongLong();
        timeToClose = [&sinceStart, delay] { return sinceStart.elapsed() >= delay; };
    } else if (mode == "stalled-download") {
        timeToClose = [&site] { return site.stallsStarted() > 0; };
    } else if (mode == "hung-fetch") {
        timeToClose = [&scripted] { return scripted.downloads > 0; };
    } else if (mode == "message-box") {
        timeToClose = [] { return QApplication::activeModalWidget() != nullptr; };
    } else {
        std::fprintf(stderr, "usage: %s stalled-download|hung-fetch|message-box|after-ms:N\n", argv[0]);
        return 2;
    }

    const bool realFetch = mode == "stalled-download" || afterDelay;
    lumeno::MainWindow form(realFetch ? static_cast<lumeno::PageFetch&>(curl) : scripted);
    form.controls().addressBox->setText(QString::fromStdString(site.url(afterDelay ? "/site/" : "/stall/")));
    form.controls().currentPageOption->setChecked(!afterDelay);
    form.show();

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (timeToClose()) {
            watch.stop();
            std::puts("closing");
            std::fflush(stdout);
            form.close();
        }
    });
    watch.start(1);
    form.pressScanButton();
    return lumeno::runUntilClosed(app, form);
}

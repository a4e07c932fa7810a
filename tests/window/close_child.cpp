// Opens the window, starts a scan, and closes the window at the moment the close test asks for:
//   stalled-download  while the real page fetch waits on a server that has stopped sending
//   hung-fetch        while a page fetch hangs where it never looks at the stop request
//   message-box       while the task waits for the "网络故障" message box
// It prints "closing" just before the close, so the test can time the rest of the process.

#include "fetch/curl_fetch.h"
#include "form_main.h"
#include "local_site.h"
#include "program_end.h"
#include "scripted_fetch.h"

#include <cstdio>
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    lumeno::test::LocalSite site;
    lumeno::CurlFetch curl;
    lumeno::test::ScriptedFetch scripted; // an empty page: the message box
    scripted.hangs = mode == "hung-fetch";
    std::function<bool()> timeToClose;
    if (mode == "stalled-download") {
        timeToClose = [&site] { return site.stallsStarted() > 0; };
    } else if (mode == "hung-fetch") {
        timeToClose = [&scripted] { return scripted.downloads > 0; };
    } else if (mode == "message-box") {
        timeToClose = [] { return QApplication::activeModalWidget() != nullptr; };
    } else {
        std::fprintf(stderr, "usage: %s stalled-download|hung-fetch|message-box\n", argv[0]);
        return 2;
    }

    lumeno::FormMain form(mode == "stalled-download" ? static_cast<lumeno::PageFetch&>(curl) : scripted);
    form.controls().Text1->setText(QString::fromStdString(site.url("/stall/")));
    form.controls().Option2->setChecked(true);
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
    watch.start(10);
    form.CmdScan_Click();
    return lumeno::runUntilClosed(app, form);
}

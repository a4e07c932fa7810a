// Start-up of the window: builds the program's window as main() does, offscreen unless a platform
// is set, and reports the time from LAUNCH_NS (the wall clock in nanoseconds taken just before the
// launch, e.g. `startup --since "$(date +%s%N)"`) to the end of the window's first paint, then,
// after a second of rest, the process's resident memory.
//
//   startup --since LAUNCH_NS

#include "curl_fetch.h"
#include "main_window.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

std::int64_t wallNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The process's resident memory now, in KiB, from the kernel's status file.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Notices the window's first paint; the moment counted is the return to the event loop after it,
// when every child of the window has painted as well and the frame has been flushed.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(std::int64_t launch)
        : launch_(launch) {
        afterPaint_.setSingleShot(true);
        rest_.setSingleShot(true);
        rest_.setInterval(1000);
        connect(&afterPaint_, &QTimer::timeout, this, &FirstPaint::reportPaint);
        connect(&rest_, &QTimer::timeout, this, &FirstPaint::reportRest);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            afterPaint_.start(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void reportPaint() {
        const double milliseconds = static_cast<double>(wallNanoseconds() - launch_) / 1e6;
        std::printf("first paint %.1f ms\n", milliseconds);
        std::fflush(stdout);
        rest_.start();
    }

    static void reportRest() {
        std::printf("resident at rest %.1f MiB\n", static_cast<double>(residentKilobytes()) / 1024.0);
        QCoreApplication::quit();
    }

    std::int64_t launch_;
    bool seen_ = false;
    QTimer afterPaint_;
    QTimer rest_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--since") {
        std::fprintf(stderr, "usage: startup --since LAUNCH_NS\n");
        return 2;
    }
    const std::int64_t launch = std::stoll(argv[2]);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));

    // The same steps as the program's main().
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("lumeno-mailscan"));
    lumeno::CurlFetch fetch;
    lumeno::MainWindow form(fetch);
    QApplication::setWindowIcon(form.windowIcon());
    FirstPaint firstPaint(launch);
    form.installEventFilter(&firstPaint);
    form.show();
    return QApplication::exec();
}

// Lumeno邮件地址扫描利器: opens the window and runs until it is closed.

#include "curl_fetch.h"
#include "main_window.h"
#include "program_end.h"
#include "screenshot_hook.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to lumeno-mailscan.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumeno-mailscan"));

    lumeno::CurlFetch fetch;
    lumeno::MainWindow form(fetch);
    QApplication::setWindowIcon(form.windowIcon());
    form.show();
    if (const QString screenshot = qEnvironmentVariable("LUMENO_SCREENSHOT"); !screenshot.isEmpty()) {
        lumeno::scanThenSaveScreenshot(form, screenshot);
    }
    return lumeno::runUntilClosed(app, form);
}

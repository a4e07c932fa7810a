// Lumeno邮件地址扫描利器: opens the window and runs until it is closed.

#include "curl_fetch.h"
#include "main_window.h"
#include "program_end.h"
#include "program_identity.h"
#include "qt_translation.h"
#include "screenshot_hook.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to lumeno-mailscan.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumeno-mailscan"));
    lumeno::settings::identifyProgram();
    lumeno::installQtTranslation(app, QLocale::system());

    lumeno::CurlFetch fetch;
    lumeno::MainWindow form(fetch);
    QApplication::setWindowIcon(form.windowIcon());
    form.show();
    if (const QString screenshot = qEnvironmentVariable("LUMENO_SCREENSHOT"); !screenshot.isEmpty()) {
        lumeno::scanThenSaveScreenshot(form, screenshot);
    } else if (const QString dialogShot = qEnvironmentVariable("LUMENO_SCREENSHOT_EXPORT_DIALOG");
               !dialogShot.isEmpty()) {
        lumeno::scanThenSaveExportDialogScreenshot(form, dialogShot);
    }
    return lumeno::runUntilClosed(app, form);
}

// Lumeno邮件地址扫描利器: opens the window and runs until it is closed.

#include "curl_fetch.h"
#include "helper_renderer.h"
#include "main_window.h"
#include "program_end.h"
#include "program_identity.h"
#include "qt_translation.h"
#include "screenshot_hook.h"

#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to lumeno-mailscan.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumeno-mailscan"));
    lumeno::settings::identifyProgram();
    lumeno::installQtTranslation(app, QLocale::system());

    lumeno::CurlFetch fetch;
    // Started with the first page that has a script, under 执行页面脚本; installed beside this program.
    std::unique_ptr<lumeno::HelperRenderer> renderer;
    if (const std::string helper = lumeno::renderHelperBesideProgram(); access(helper.c_str(), X_OK) == 0) {
        renderer = std::make_unique<lumeno::HelperRenderer>(helper);
    }
    lumeno::MainWindow form(fetch);
    form.setPageRenderer(renderer.get());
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

#include "program_end.h"

#include "main_window.h"

#include <chrono>
#include <cstdlib>

#include <QApplication>

namespace lumeno {

int runUntilClosed(QApplication& app, MainWindow& form) {
    constexpr std::chrono::milliseconds kGrace{300};
    QObject::connect(&form, &MainWindow::unloaded, &app, &QCoreApplication::quit);
    const int exitCode = QApplication::exec();
    if (!form.waitForTaskEnd(kGrace)) {
        std::_Exit(exitCode); // destructors would join the stuck task, which is what must not happen
    }
    return exitCode;
}

} // namespace lumeno

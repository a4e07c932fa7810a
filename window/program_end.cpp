#include "program_end.h"

#include "form_main.h"

#include <chrono>
#include <cstdlib>

#include <QApplication>

namespace lumeno {

int runUntilClosed(QApplication& app, FormMain& form) {
    constexpr std::chrono::milliseconds kGrace{300};
    QObject::connect(&form, &FormMain::unloaded, &app, &QCoreApplication::quit);
    const int exitCode = QApplication::exec();
    if (!form.waitForTaskEnd(kGrace)) {
        std::_Exit(exitCode); // destructors would join the stuck task, which is what must not happen
    }
    return exitCode;
}

} // namespace lumeno

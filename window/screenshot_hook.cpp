#include "screenshot_hook.h"

#include "main_window.h"

#include <QPixmap>
#include <QString>

namespace lumeno {

void scanThenSaveScreenshot(MainWindow& form, const QString& path) {
    QObject::connect(&form, &MainWindow::taskEnded, &form, [&form, path] {
        if (!form.grab().save(path)) {
            qWarning("Could not write the screenshot to %s", qPrintable(path));
        }
        form.close();
    });
    form.pressScanButton();
}

} // namespace lumeno

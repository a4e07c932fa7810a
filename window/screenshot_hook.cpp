#include "screenshot_hook.h"

#include "form_main.h"

#include <QPixmap>
#include <QString>

namespace lumeno {

void scanThenSaveScreenshot(FormMain& form, const QString& path) {
    QObject::connect(&form, &FormMain::taskEnded, &form, [&form, path] {
        if (!form.grab().save(path)) {
            qWarning("Could not write the screenshot to %s", qPrintable(path));
        }
        form.close();
    });
    form.CmdScan_Click();
}

} // namespace lumeno

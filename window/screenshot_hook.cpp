#include "screenshot_hook.h"

#include "form_main.h"
#include "post_to.h"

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
    // Once the window is on screen, so that the picture shows it as the user sees it.
    postTo(form, [&form] { form.CmdScan_Click(); });
}

} // namespace lumeno

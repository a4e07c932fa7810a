#include "screenshot_hook.h"

#include "address_csv_export.h"
#include "main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPixmap>
#include <QString>
#include <QTimer>

namespace lumeno {
namespace {

// The file dialog lists its folder on a thread of its own; this is ample time for it.
constexpr int kDialogSettleMs = 1000;
constexpr int kPollMs = 50;

void savePicture(QWidget& widget, const QString& path) {
    if (!widget.grab().save(path)) {
        qWarning("Could not write the screenshot to %s", qPrintable(path));
    }
}

} // namespace

void scanThenSaveScreenshot(MainWindow& form, const QString& path) {
    QObject::connect(&form, &MainWindow::taskEnded, &form, [&form, path] {
        savePicture(form, path);
        form.close();
    });
    form.pressScanButton();
}

void scanThenSaveExportDialogScreenshot(MainWindow& form, const QString& path) {
    QObject::connect(&form, &MainWindow::taskEnded, &form, [&form, path] {
        // The dialog runs an event loop of its own until it closes: watch for it from a timer.
        auto* poll = new QTimer(&form);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, path, open = QElapsedTimer()]() mutable {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            if (!open.isValid()) {
                open.start();
            }
            if (open.elapsed() < kDialogSettleMs) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            savePicture(*dialog, path);
            dialog->reject();
        });
        poll->start(kPollMs);
        form.findChild<AddressCsvExport*>()->exportAddresses();
        form.close();
    });
    form.pressScanButton();
}

} // namespace lumeno

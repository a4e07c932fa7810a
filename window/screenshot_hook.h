#pragma once

class QString;

namespace lumeno {

class MainWindow;

// For scripts/screenshot and scripts/screenshot-export-dialog; main() calls one of them when the
// environment names a picture file (LUMENO_SCREENSHOT, LUMENO_SCREENSHOT_EXPORT_DIALOG), nothing
// else uses them. Each starts a scan of the address in the address box at once.

// When the task has ended, saves a picture of the window to `path` and closes it.
void scanThenSaveScreenshot(MainWindow& form, const QString& path);

// When the task has ended, opens "导出为 CSV..." of the address list, saves a picture of its save
// dialog to `path` once the dialog has listed its folder, and closes dialog and window.
void scanThenSaveExportDialogScreenshot(MainWindow& form, const QString& path);

} // namespace lumeno

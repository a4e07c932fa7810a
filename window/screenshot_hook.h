#pragma once

class QString;

namespace lumeno {

class MainWindow;

// For scripts/screenshot: starts a scan of the address in the address box at once and, when the
// task has ended, saves a picture of the window to `path` and closes it. main() calls it when the
// environment variable LUMENO_SCREENSHOT names a file; nothing else uses it.
void scanThenSaveScreenshot(MainWindow& form, const QString& path);

} // namespace lumeno

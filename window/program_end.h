#pragma once

class QApplication;

namespace lumeno {

class MainWindow;

// Runs the event loop until `form` is closed, then ends the program. Closing has already asked the
// task to stop, which also cancels a download in flight, so a task normally ends at once and the
// program returns from main() as usual. A task that does not end within a short grace (a page
// fetch stuck where it cannot look at the stop request, or a task waiting for a message box whose
// window is gone) is not waited for: the process ends on the spot, as the design wants a closed
// window to end the program at once. Nothing is lost by that: the program keeps no files and no
// state that would need saving.
int runUntilClosed(QApplication& app, MainWindow& form);

} // namespace lumeno

#pragma once

#include "form_controls.h"
#include "scan_engine.h"
#include "scan_task_runner.h"
#include "widget_scan_view.h"

#include <chrono>

#include <QTimer>
#include <QWidget>

namespace lumeno {

class PageFetch;

// The program's one window: the start address, the mode, the marker, the two result lists, the
// page source, the counter lines and the status line. A click on CmdScan or Enter in Text1 starts
// a scan task on the worker thread, or asks the running one to stop; closing the window ends the
// program without waiting for the network.
class FormMain final : public QWidget {
    Q_OBJECT

public:
    explicit FormMain(PageFetch& fetch, QWidget* parent = nullptr);
    ~FormMain() override;
    FormMain(const FormMain&) = delete;
    FormMain& operator=(const FormMain&) = delete;

    const FormControls& controls() const { return controls_; }
    WidgetScanView& view() { return view_; }
    bool taskRunning() const { return runner_.taskRunning(); }
    // True when no task runs, or the running one ended within `limit`.
    bool waitForTaskEnd(std::chrono::milliseconds limit) { return runner_.waitForTaskEnd(limit); }

    // The handlers the window's design names: a click on the scan button and a key in the address
    // box both give the scan command.
    void CmdScan_Click();
    void Text1_KeyPress();

signals:
    // A scan task has ended and the widgets show all it wrote.
    void taskEnded();
    // The window has closed: the program ends now.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_QueryUnload();
    // Once a frame while a task runs: brings the widgets up to date, and notices the task's end.
    void showTaskProgress();

    FormControls controls_;
    WidgetScanView view_;
    ScanEngine engine_;
    ScanTaskRunner runner_;
    QTimer frames_;
};

} // namespace lumeno

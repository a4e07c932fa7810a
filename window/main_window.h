#pragma once

#include "scan_engine.h"
#include "scan_task_runner.h"
#include "widget_scan_view.h"
#include "window_controls.h"
#include "window_wording.h"

#include <chrono>

#include <QTimer>
#include <QWidget>

namespace lumeno {

class AddressCsvExport;
class PageFetch;

// The program's one window: the start address, the mode, the marker, the two result lists, the
// page source, the counter lines and the status line. A click on scanButton or Enter in addressBox starts
// a scan task on the worker thread, or asks the running one to stop; closing the window ends the
// program without waiting for the network. It opens with the address, marker and mode of the last
// scan started and where it last stood (all in QSettings, settings/).
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(PageFetch& fetch, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    const WindowControls& controls() const { return controls_; }
    WidgetScanView& view() { return view_; }
    bool taskRunning() const { return runner_.taskRunning(); }
    // True until the widgets show all a task wrote: while it runs, and until the frame after its end.
    bool taskOnScreen() const { return runner_.taskRunning() || frames_.isActive(); }
    RunState runState() const { return engine_.runState(); }
    // True when no task runs, or the running one ended within `limit`.
    bool waitForTaskEnd(std::chrono::milliseconds limit) { return runner_.waitForTaskEnd(limit); }

    // What runs the pages' scripts under 执行页面脚本; none (the helper is not installed): the
    // choice is offered disabled, and says why. Set before the first scan.
    void setPageRenderer(PageRenderer* renderer);

    // A click on the scan button and Enter in the address box both give the scan command.
    void pressScanButton();
    void addressBoxEnterPressed();

signals:
    // A scan task has ended and the widgets show all it wrote.
    void taskEnded();
    // The window has closed: the program ends now.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the window holds at a press: the address, the marker and the mode the task is asked for.
    ScanRequest scanRequest() const;
    void rememberTheScanStarting();
    void stopForClose();
    // Once a frame while a task runs: brings the widgets up to date, and notices the task's end.
    void showTaskProgress();

    WindowControls controls_;
    AddressCsvExport* mailExport_; // owned by the address list
    WidgetScanView view_;
    WindowWording wording_;
    ScanEngine engine_;
    ScanTaskRunner runner_;
    QTimer frames_;
};

} // namespace lumeno

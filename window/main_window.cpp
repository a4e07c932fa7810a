#include "main_window.h"

#include "address_completion.h"
#include "address_csv_export.h"
#include "result_list_view.h"
#include "scan_choice_memory.h"
#include "window_layout.h"
#include "window_placement.h"
#include "window_texts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace lumeno {
namespace {

// One flush of the task's writes per frame: often enough to look live, rare enough that a page
// with a million addresses costs a few hundred repaints.
constexpr int kFrameMs = 20;

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 72, 96, 128, 255}) {
        icon.addFile(QStringLiteral(":/icons/lumeno-mailscan-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

MainWindow::MainWindow(PageFetch& fetch, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , controls_(createControls(*this))
    , mailExport_(new AddressCsvExport(*controls_.mailList))
    , view_(controls_)
    , wording_(view_)
    , engine_(wording_, fetch)
    , runner_(engine_) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromUtf8(window_texts::kWindowCaptionPrefix) +
                   QString::fromUtf8(window_texts::kPublisherHome));
    setWindowIcon(programIcon());
    setFixedSize(window_layout::kClientArea);
    restoreScanChoices(controls_);
    setPageRenderer(nullptr); // until the program hands over the one it found
    placeWhereItWas(*this);

    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, &MainWindow::showTaskProgress);
    connect(controls_.scanButton, &QPushButton::clicked, this, &MainWindow::pressScanButton);
    connect(controls_.addressBox, &QLineEdit::returnPressed, this, &MainWindow::addressBoxEnterPressed);
}

MainWindow::~MainWindow() {
    // A task still waiting for a message box must not wait for a window that is gone.
    view_.abandonMessages();
}

void MainWindow::pressScanButton() {
    if (!runner_.press(scanRequest())) {
        return; // a stop asked for, or a press while the task unwinds: the frames go on
    }
    // Saved before the press returns, with the start address as the task's first step, taken on this
    // thread, completed it: a crash from here on loses none of the choices, and the task, on its own
    // thread, never waits for the disk.
    rememberTheScanStarting();
    // Started whether or not the task still runs: one that has already ended (a refused connection
    // can end it before the press returns) is shown, and its end announced, by the next frame.
    frames_.start();
}

ScanRequest MainWindow::scanRequest() const {
    ScanRequest request;
    request.address = controls_.addressBox->text().toStdString();
    request.marker = controls_.markerBox->text().toStdString();
    request.mode = controls_.subPageOption->isChecked() ? ScanMode::SubPages : ScanMode::CurrentPage;
    request.validOnly = controls_.validOnlyOption->isChecked();
    request.runScripts = controls_.scriptsOption->isEnabled() && controls_.scriptsOption->isChecked();
    return request;
}

void MainWindow::setPageRenderer(PageRenderer* renderer) {
    engine_.setPageRenderer(renderer);
    controls_.scriptsOption->setEnabled(renderer != nullptr);
    controls_.scriptsOption->setToolTip(QString::fromUtf8(renderer != nullptr ? window_texts::kRunScriptsTooltip
                                                                              : window_texts::kNoRenderHelperTooltip));
}

void MainWindow::rememberTheScanStarting() {
    const QString startAddress = view_.addressToShow();
    rememberScanStart(controls_, startAddress);
    mailExport_->setStartAddress(QString::fromStdString(withoutSpaces(startAddress.toStdString())));
}

void MainWindow::showTaskProgress() {
    const bool ended = !runner_.taskRunning();
    view_.flushNow(); // after the task's end, its last writes: the window shows how it ended
    if (ended) {
        frames_.stop();
        emit taskEnded();
    }
}

void MainWindow::addressBoxEnterPressed() {
    pressScanButton();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    stopForClose();
    rememberPlace(*this);
    event->accept(); // the close is never refused
    emit unloaded();
}

void MainWindow::stopForClose() {
    view_.abandonMessages();
    engine_.requestCloseStop();
}

} // namespace lumeno

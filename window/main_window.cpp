#include "main_window.h"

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
    , validAddresses_(wording_)
    , engine_(validAddresses_, fetch)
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
    // Only this thread starts a task, and only from Idle, so a press now in Idle starts one: its
    // choices are saved before it starts, and the task does not race the disk. (A task that returns
    // to Idle between here and the press makes the press a start too; that one is saved after.)
    const bool startsFromIdle = engine_.runState() == RunState::Idle;
    // Taken by a task that this press starts (as it begins, on this thread), and by no other.
    validAddresses_.setChoice(controls_.validOnlyOption->isChecked(), controls_.markerBox->text().toStdString());
    if (startsFromIdle) {
        rememberTheScanStarting();
    }
    if (!runner_.press(scanRequest())) {
        return; // a stop asked for, or a press while the task unwinds: the frames go on
    }
    if (!startsFromIdle) {
        rememberTheScanStarting();
    }
    // Started whether or not the task still runs: one that has already ended (a refused connection
    // can end it before the press returns) is shown, and its end announced, by the next frame.
    frames_.start();
}

ScanRequest MainWindow::scanRequest() const {
    return {controls_.addressBox->text().toStdString(), controls_.markerBox->text().toStdString(),
            controls_.subPageOption->isChecked() ? ScanMode::SubPages : ScanMode::CurrentPage, CrawlLimits{},
            controls_.scriptsOption->isEnabled() && controls_.scriptsOption->isChecked()};
}

void MainWindow::setPageRenderer(PageRenderer* renderer) {
    engine_.setPageRenderer(renderer);
    controls_.scriptsOption->setEnabled(renderer != nullptr);
    controls_.scriptsOption->setToolTip(QString::fromUtf8(renderer != nullptr ? window_texts::kRunScriptsTooltip
                                                                              : window_texts::kNoRenderHelperTooltip));
}

void MainWindow::rememberTheScanStarting() {
    mailExport_->setStartAddress(rememberScanStart(controls_));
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

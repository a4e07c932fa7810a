#include "main_window.h"

#include "window_layout.h"
#include "window_texts.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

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
    , view_(controls_)
    , engine_(view_, fetch)
    , runner_(engine_) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromUtf8(window_texts::kWindowCaptionPrefix) +
                   QString::fromUtf8(window_texts::kPublisherHome));
    setWindowIcon(programIcon());
    setFixedSize(window_layout::kClientArea);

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
    runner_.press();
    if (runner_.taskRunning() && !frames_.isActive()) {
        frames_.start();
    }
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
    event->accept(); // the close is never refused
    emit unloaded();
}

void MainWindow::stopForClose() {
    view_.abandonMessages();
    engine_.requestCloseStop();
}

} // namespace lumeno

#include "form_main.h"

#include "form_layout.h"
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

FormMain::FormMain(PageFetch& fetch, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , controls_(createControls(*this))
    , view_(controls_)
    , engine_(view_, fetch)
    , runner_(engine_) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QString::fromUtf8(window_texts::kWindowCaptionPrefix) +
                   QString::fromUtf8(window_texts::kPublisherHome));
    setWindowIcon(programIcon());
    setFixedSize(form_layout::kClientArea);

    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, &FormMain::showTaskProgress);
    connect(controls_.CmdScan, &QPushButton::clicked, this, &FormMain::CmdScan_Click);
    connect(controls_.Text1, &QLineEdit::returnPressed, this, &FormMain::Text1_KeyPress);
}

FormMain::~FormMain() {
    // A task still waiting for a message box must not wait for a window that is gone.
    view_.abandonMessages();
}

void FormMain::CmdScan_Click() {
    runner_.press();
    if (runner_.taskRunning() && !frames_.isActive()) {
        frames_.start();
    }
}

void FormMain::showTaskProgress() {
    const bool ended = !runner_.taskRunning();
    view_.flushNow(); // after the task's end, its last writes: the window shows how it ended
    if (ended) {
        frames_.stop();
        emit taskEnded();
    }
}

void FormMain::Text1_KeyPress() {
    CmdScan_Click();
}

void FormMain::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept(); // the close is never refused
    emit unloaded();
}

void FormMain::Form_QueryUnload() {
    view_.abandonMessages();
    engine_.requestCloseStop();
}

} // namespace lumeno

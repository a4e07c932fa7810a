#include "form_main.h"

#include "form_layout.h"
#include "post_to.h"
#include "window_texts.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace lumeno {
namespace {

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
    , runner_(engine_, [this] {
        postTo(*this, [this] {
            view_.flushNow(); // the task's last writes, so that the window shows how it ended
            emit taskEnded();
        });
    }) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QString::fromUtf8(window_texts::kWindowCaptionPrefix) +
                   QString::fromUtf8(window_texts::kPublisherHome));
    setWindowIcon(programIcon());
    setFixedSize(form_layout::kClientArea);

    connect(controls_.CmdScan, &QPushButton::clicked, this, &FormMain::CmdScan_Click);
    connect(controls_.Text1, &QLineEdit::returnPressed, this, &FormMain::Text1_KeyPress);
}

FormMain::~FormMain() {
    // A task still waiting for a message box must not wait for a window that is gone.
    view_.abandonMessages();
}

void FormMain::CmdScan_Click() {
    runner_.press();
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

#pragma once

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace lumeno::test {

// Runs `act` on the next message box that opens. From a timer: a box runs an event loop of its
// own, and a test that waited for it with QTRY_* would sit inside that loop until the box closed.
inline void onNextMessageBox(QObject& context, std::function<void(QMessageBox&)> act) {
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*box);
        }
    });
    poll->start(10);
}

} // namespace lumeno::test

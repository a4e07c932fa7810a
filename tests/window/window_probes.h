#pragma once

#include "main_window.h"
#include "promised_times.h"
#include "result_list_model.h"
#include "result_list_view.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

namespace lumeno::test {

// What the user sees of the run state: "开始扫描" on an enabled button, no task behind it, and all
// the last task wrote on screen (a task may end before the button ever showed it running).
inline bool isIdle(const MainWindow& form) {
    return form.controls().scanButton->text() == "开始扫描" && form.controls().scanButton->isEnabled() &&
           !form.taskOnScreen();
}

// Waits until the window shows how the task `ended` watches ended, and checks that it is idle.
inline void waitForTaskEnd(const MainWindow& form, const QSignalSpy& ended) {
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kEventDeadlineMs);
    QVERIFY(isIdle(form));
}

// A press of the scan button, and the wait until the window shows how the task it started ended.
inline void scanAndWait(MainWindow& form) {
    const QSignalSpy ended(&form, &MainWindow::taskEnded);
    form.pressScanButton();
    waitForTaskEnd(form, ended);
}

// The entries a list shows, in order.
inline QStringList entriesOf(const ResultListView* list) {
    const QString joined = list->entries().joinedEntries();
    return joined.isEmpty() ? QStringList() : joined.split('\n');
}

} // namespace lumeno::test

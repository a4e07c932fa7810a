#pragma once

#include "main_window.h"
#include "result_list_model.h"
#include "result_list_view.h"

#include <QPushButton>
#include <QStringList>

namespace lumeno::test {

// What the user sees of the run state: "开始扫描" on an enabled button, no task behind it, and all
// the last task wrote on screen (a task may end before the button ever showed it running).
inline bool isIdle(const MainWindow& form) {
    return form.controls().scanButton->text() == "开始扫描" && form.controls().scanButton->isEnabled() &&
           !form.taskOnScreen();
}

// The entries a list shows, in order.
inline QStringList entriesOf(const ResultListView* list) {
    const QString joined = list->entries().joinedEntries();
    return joined.isEmpty() ? QStringList() : joined.split('\n');
}

} // namespace lumeno::test

#pragma once

#include "form_main.h"
#include "result_list_model.h"
#include "result_list_view.h"

#include <QPushButton>
#include <QStringList>

namespace lumeno::test {

// What the user sees of the run state: "开始扫描" on an enabled button, and no task behind it.
inline bool isIdle(const FormMain& form) {
    return form.controls().CmdScan->text() == "开始扫描" && form.controls().CmdScan->isEnabled() && !form.taskRunning();
}

// The entries a list shows, in order.
inline QStringList entriesOf(const ResultListView* list) {
    const QString joined = list->entries().joinedEntries();
    return joined.isEmpty() ? QStringList() : joined.split('\n');
}

} // namespace lumeno::test

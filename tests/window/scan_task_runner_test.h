/*
 * Declares one case, which presses again while a stopped task unwinds.
 */
#pragma once

#include <QObject>

namespace lumeno {

class ScanTaskRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void pressWhileUnwindingStartsNothing();
};

} // namespace lumeno

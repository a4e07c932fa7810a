#pragma once

#include <QObject>

namespace lumeno {

class CloseTest : public QObject {
    Q_OBJECT

private slots:
    void closeEndsTheProgramInTime_data();
    void closeEndsTheProgramInTime();
};

} // namespace lumeno

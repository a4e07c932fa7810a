#pragma once

#include <QObject>

namespace lumeno {

class CloseTest : public QObject {
    Q_OBJECT

private slots:
    void closeEndsTheProgramWithinASecond_data();
    void closeEndsTheProgramWithinASecond();
};

} // namespace lumeno

/*
 * Private slots that Qt Test runs in turn, rowsOfAPage() once per data row.
 */
#pragma once

#include <QObject>

namespace lumeno {

class PageSourceTest : public QObject {
    Q_OBJECT

private slots:
    void rowsOfAPage_data();
    void rowsOfAPage();
    void boxShowsTheRowsOnScreen();
    void hugePageLeavesTheWindowAnswering();
};

} // namespace lumeno

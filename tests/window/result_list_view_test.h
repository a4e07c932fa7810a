/*
 * Declares the view's test cases; Qt Test runs the first once per row of its _data slot.
 */
#pragma once

#include <QObject>

namespace lumeno {

class ResultListViewTest : public QObject {
    Q_OBJECT

private slots:
    void keysMoveTheCurrentEntryIntoView_data();
    void keysMoveTheCurrentEntryIntoView();
    void appendsBelowTheScreenLeaveItAsItIs();
    void screenReadersSeeTheEntries();
};

} // namespace lumeno

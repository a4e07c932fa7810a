// A long result list as the user moves through it: the keys move the current entry and scroll it
// into view, the entry drawn at a point is the one a click there reaches, and entries appended
// below the screen leave what is shown alone.

#include "result_list_view_test.h"

#include "promised_times.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "text_list.h"

#include <string>
#include <vector>

#include <QAccessible>
#include <QScrollBar>
#include <QtTest>

namespace lumeno {
namespace {

constexpr int kEntries = 100'000;

TextList numberedEntries(int first, int count) {
    TextList entries;
    for (int i = first; i < first + count; ++i) {
        entries.append("entry" + std::to_string(i) + "@example.com");
    }
    return entries;
}

// The current entry lies whole on screen, and the point at its middle leads back to it.
void verifyCurrentShown(const ResultListView& view) {
    const QModelIndex current = view.currentIndex();
    QVERIFY(current.isValid());
    const QRect rect = view.visualRect(current);
    QVERIFY2(view.viewport()->rect().contains(rect), qPrintable(QStringLiteral("row %1").arg(current.row())));
    QCOMPARE(view.indexAt(rect.center()), current);
}

} // namespace

void ResultListViewTest::keysMoveTheCurrentEntryIntoView_data() {
    QTest::addColumn<std::vector<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::newRow("down") << std::vector<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("end") << std::vector<int>{Qt::Key_End} << kEntries - 1;
    QTest::newRow("end, then up") << std::vector<int>{Qt::Key_End, Qt::Key_Up} << kEntries - 2;
    QTest::newRow("end, then down stays") << std::vector<int>{Qt::Key_End, Qt::Key_Down} << kEntries - 1;
    QTest::newRow("end, then home") << std::vector<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("page down, page down, page up")
        << std::vector<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}
        << -1; // one page down, worked out below
}

void ResultListViewTest::keysMoveTheCurrentEntryIntoView() {
    QFETCH(std::vector<int>, keys);
    QFETCH(int, row);
    ResultListView view(nullptr);
    view.resize(300, 200);
    view.entries().append(numberedEntries(0, kEntries));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home); // the first entry becomes current
    QCOMPARE(view.currentIndex().row(), 0);

    for (const int key : keys) {
        QTest::keyClick(&view, static_cast<Qt::Key>(key));
        verifyCurrentShown(view);
    }
    if (row < 0) {
        row = view.verticalScrollBar()->pageStep();
        QVERIFY(row > 1);
    }
    QCOMPARE(view.currentIndex().row(), row);
    QCOMPARE(view.currentIndex().data().toString(), QStringLiteral("entry%1@example.com").arg(row));

    // A click on the last entry drawn whole on screen makes it current.
    const QModelIndex top = view.indexAt(QPoint(10, 0));
    QVERIFY(top.isValid());
    const QModelIndex bottom = view.entries().index(top.row() + view.verticalScrollBar()->pageStep() - 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(bottom).center());
    QCOMPARE(view.currentIndex(), bottom);
    verifyCurrentShown(view);
}

void ResultListViewTest::appendsBelowTheScreenLeaveItAsItIs() {
    ResultListView view(nullptr);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.indexAt(QPoint(10, 5)), QModelIndex());

    view.entries().append(numberedEntries(0, 3));
    QCOMPARE(view.indexAt(QPoint(10, 5)).row(), 0);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0); // three entries fit

    view.entries().append(numberedEntries(3, kEntries));
    QTRY_COMPARE_WITH_TIMEOUT(view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep(), kEntries + 3,
                              test::kEventDeadlineMs);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QCOMPARE(view.indexAt(QPoint(10, 5)).row(), 0);

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QModelIndex last = view.entries().index(kEntries + 2);
    QVERIFY(view.viewport()->rect().contains(view.visualRect(last)));
    QCOMPARE(view.indexAt(view.visualRect(last).center()), last);
}

// Assistive technology reads the list through Qt's interface for item views, entry by entry.
void ResultListViewTest::screenReadersSeeTheEntries() {
    ResultListView view(nullptr);
    view.resize(300, 200);
    view.entries().append(numberedEntries(0, 5));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(list != nullptr);
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 5);
    QAccessibleInterface* cell = table->cellAt(3, 0);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("entry3@example.com"));
}

} // namespace lumeno

QTEST_MAIN(lumeno::ResultListViewTest)

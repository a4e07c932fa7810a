// Copying from the result lists: a click puts exactly the clicked entry on the clipboard and in
// the list's tooltip; the context menu copies the entry or every entry; Ctrl+C copies the
// selected entry.

#include "list_copy_test.h"

#include "main_window.h"
#include "promised_times.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "scripted_fetch.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QToolTip>
#include <QtTest>

namespace lumeno {

// QtTest runs this before each data row as well as each plain test, so every case starts from a
// fresh window with filled lists.
void ListCopyTest::init() {
    form_ = std::make_unique<MainWindow>(fetch_);
    fillLists();
    form_->show();
    // Keyboard focus and key shortcuts need an active window, not merely a visible one.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // Replaces whatever the previous case copied, so a copy that does nothing cannot pass on an
    // old clipboard text.
    QApplication::clipboard()->setText("left over");
}

// Destroys the window after each case, while the fetch it was built on is still alive.
void ListCopyTest::cleanup() {
    form_.reset();
}

// Gives both lists three entries with the long one in the middle, so rows 0 to 2 are valid in
// either. The expected texts in the data functions repeat these strings and must change with them.
void ListCopyTest::fillLists() {
    WidgetScanView& view = form_->view();
    for (const char* page :
         {"http://127.0.0.1/a/", "http://127.0.0.1/b/a-page-address-longer-than-the-list-is-wide.html",
          "http://127.0.0.1/c/"}) {
        view.appendPage(page);
    }
    for (const char* mail : {"first@example.com", "second.with.a.long.name@mail.example.org", "third@example.net"}) {
        view.appendMail(mail, "http://127.0.0.1/a/");
    }
    // The tests index the rows straight after this, so the additions must not be left pending.
    view.flushNow();
}

// Any name other than "pageList" gives the mail list.
ResultListView* ListCopyTest::listNamed(const QString& name) const {
    return name == "pageList" ? form_->controls().pageList : form_->controls().mailList;
}

void ListCopyTest::clickCopiesTheEntry_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::newRow("pageList, long entry")
        << "pageList" << 1 << "http://127.0.0.1/b/a-page-address-longer-than-the-list-is-wide.html";
    QTest::newRow("pageList, last entry") << "pageList" << 2 << "http://127.0.0.1/c/";
    QTest::newRow("mailList, first entry") << "mailList" << 0 << "first@example.com";
    QTest::newRow("mailList, long entry") << "mailList" << 1 << "second.with.a.long.name@mail.example.org";
}

void ListCopyTest::clickCopiesTheEntry() {
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, entry);
    ResultListView* view = listNamed(list);

    // visualRect() answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the view.
    const QPoint at = view->visualRect(view->entries().index(row)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(QApplication::clipboard()->text(), entry);
    QCOMPARE(view->toolTip(), entry);

    // Resting the pointer anywhere on the list shows the clicked entry whole.
    const QPoint elsewhere = view->visualRect(view->entries().index(row == 0 ? 2 : 0)).center();
    // The hover point lies on another row than the clicked one: row 2 after a click on row 0,
    // otherwise row 0. A tooltip made from the row under the pointer would therefore fail the
    // comparison.
    QHelpEvent hover(QEvent::ToolTip, elsewhere, view->viewport()->mapToGlobal(elsewhere));
    QApplication::sendEvent(view->viewport(), &hover);
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), entry, test::kEventDeadlineMs);
    // A tip left showing could satisfy the next case's wait with old text.
    QToolTip::hideText();
}

void ListCopyTest::menuCopiesTheSelectedEntryOrAll_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("copied");
    QTest::newRow("pageList, 复制") << "pageList"
                                    << "复制"
                                    << "http://127.0.0.1/c/";
    QTest::newRow("pageList, 复制全部")
        << "pageList"
        << "复制全部"
        << "http://127.0.0.1/a/\nhttp://127.0.0.1/b/a-page-address-longer-than-the-list-is-wide.html\n"
           "http://127.0.0.1/c/";
    QTest::newRow("mailList, 复制") << "mailList"
                                    << "复制"
                                    << "third@example.net";
    QTest::newRow("mailList, 复制全部")
        << "mailList"
        << "复制全部"
        << "first@example.com\nsecond.with.a.long.name@mail.example.org\nthird@example.net";
}

void ListCopyTest::menuCopiesTheSelectedEntryOrAll() {
    QFETCH(QString, list);
    QFETCH(QString, action);
    QFETCH(QString, copied);
    ResultListView* view = listNamed(list);
    view->setCurrentIndex(view->entries().index(2));

    // Under this policy Qt builds the context menu from the widget's actions(), so triggering an
    // action stands for choosing its menu item without opening a popup.
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> offered = view->actions();
    const auto chosen = std::find_if(offered.begin(), offered.end(), [&](QAction* a) { return a->text() == action; });
    // QVERIFY returns from the test on failure, so the end iterator is never dereferenced below.
    QVERIFY(chosen != offered.end());
    (*chosen)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void ListCopyTest::ctrlCCopiesTheSelectedEntry() {
    ResultListView* view = form_->controls().mailList;
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kEventDeadlineMs);
    view->setCurrentIndex(view->entries().index(0));
    // Moves the selection from row 0 to row 1 by keyboard, so the copy must follow the current
    // row: the second address is expected, not the first.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "second.with.a.long.name@mail.example.org");
}

} // namespace lumeno

QTEST_MAIN(lumeno::ListCopyTest)

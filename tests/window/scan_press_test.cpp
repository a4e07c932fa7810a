// The scan command as the user gives it, against a web server inside the test: the button and
// Enter start a scan alike and ask for a stop alike, a stop ends a hung download at once, a
// current-page scan fills the window, and the two message boxes hold the task until dismissed.

#include "scan_press_test.h"

#include "fetch/curl_fetch.h"
#include "form_main.h"
#include "form_probes.h"
#include "local_site.h"
#include "message_box_watch.h"
#include "page_source_box.h"
#include "page_source_rows.h"
#include "result_list_model.h"
#include "result_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace lumeno {
namespace {

using test::entriesOf;
using test::isIdle;

constexpr int kIdleWithinMs = 1000;

void press(FormMain& form, const QString& how) {
    if (how == "button") {
        QTest::mouseClick(form.controls().CmdScan, Qt::LeftButton);
    } else {
        QTest::keyClick(form.controls().Text1, Qt::Key_Return);
    }
}

// What the user types: the address without its "http://", which the window puts back.
void typeAddress(FormMain& form, const test::LocalSite& site, const std::string& path) {
    QLineEdit* address = form.controls().Text1;
    address->clear();
    QTest::keyClicks(address, QString::fromStdString(site.url(path)).remove("http://"));
}

} // namespace

void ScanPressTest::pressStartsAndPressAgainStops_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("Enter in the address box") << "Enter";
}

void ScanPressTest::pressStartsAndPressAgainStops() {
    QFETCH(QString, how);
    CurlFetch fetch;
    FormMain form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    typeAddress(form, site_, "/stall/");
    const int stallsBefore = site_.stallsStarted();

    press(form, how);
    QTRY_COMPARE(site_.stallsStarted(), stallsBefore + 1);
    QTRY_COMPARE(form.controls().CmdScan->text(), "终止任务");
    QVERIFY(form.controls().CmdScan->isEnabled());
    QCOMPARE(form.controls().LabelState->text(), "正在下载网页源代码...");
    QCOMPARE(form.controls().Text1->text(), QString::fromStdString(site_.url("/stall/")));

    press(form, how);
    // The stop is recorded at once; the button shows it from the next repaint.
    QCOMPARE(form.view().cmdScanCaption(), "正在终止");
    QVERIFY(!form.view().cmdScanEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), kIdleWithinMs);
    // A stopped download is no failure: no message, no error in the status line.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(form.controls().LabelState->text(), "正在下载网页源代码...");
    QCOMPARE(site_.stallsStarted(), stallsBefore + 1);
}

void ScanPressTest::currentPageScanListsTheAddresses() {
    CurlFetch fetch;
    FormMain form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const FormControls& c = form.controls();
    QTest::mouseClick(c.Option2, Qt::LeftButton);
    QVERIFY(c.Option2->isChecked());
    typeAddress(form, site_, "/mails/");

    // A second scan right after the first starts at once and lists the same, not twice as much.
    for (int scan = 1; scan <= 2; ++scan) {
        press(form, "Enter");
        QTRY_VERIFY(isIdle(form));
        QCOMPARE(entriesOf(c.List2), QStringList({"a.b@example.com", "ops@example.org"}));
        QCOMPARE(entriesOf(c.List1), QStringList());
        QCOMPARE(c.Label3->text(), "扫描到的邮件地址: 2");
        QCOMPARE(c.LabelState->text(), "网页分析完毕");
        QCOMPARE(c.Text1->text(), QString::fromStdString(site_.url("/mails/")));
        QVERIFY(c.TextTemp->visibleText().startsWith("<p>Write to a.b@example.com"));
    }
}

void ScanPressTest::subPageScanListsThePagesAndTheirAddresses() {
    CurlFetch fetch;
    FormMain form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const FormControls& c = form.controls();
    QVERIFY(c.Option1->isChecked());
    typeAddress(form, site_, "/site/");

    press(form, "button");
    QTRY_VERIFY(isIdle(form));
    const QString site = QString::fromStdString(site_.url("/site/"));
    QCOMPARE(entriesOf(c.List1), QStringList({site + "team.html", site + "b.html"}));
    QCOMPARE(c.Label2->text(), "扫描到的网页: 2");
    QCOMPARE(entriesOf(c.List2), QStringList({"li.lei@example.com", "han@example.org"}));
    QCOMPARE(c.Label3->text(), "扫描到的邮件地址: 2");
    QCOMPARE(c.LabelState->text(), "任务结束");
    QVERIFY(c.TextTemp->visibleText().startsWith("han@example.org"));
}

void ScanPressTest::messageBoxHoldsTheTask_data() {
    QTest::addColumn<QString>("path"); // empty: the address box is emptied
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("statusAfter");

    QTest::newRow("empty address") << ""
                                   << "请先输入要扫描的网址!"
                                   << "出错啦 ~_~" << int(QMessageBox::Critical) << "准备就绪";
    QTest::newRow("empty page") << "/empty/"
                                << "网页未下载成功！请检查URL的正确性以及网络配置情况！"
                                << "网络故障" << int(QMessageBox::NoIcon) << "正在下载网页源代码...";
}

void ScanPressTest::messageBoxHoldsTheTask() {
    QFETCH(QString, path);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, statusAfter);
    CurlFetch fetch;
    FormMain form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const FormControls& c = form.controls();
    form.view().appendToList(ResultList::Mails, "left@from.before");
    form.view().flushNow();
    if (path.isEmpty()) {
        c.Text1->clear();
    } else {
        typeAddress(form, site_, path.toStdString());
    }

    struct Seen {
        QString prompt, title, caption;
        int icon = -1, mailEntries = -1;
        QMessageBox::StandardButtons buttons;
        bool taskWaits = false;
    } seen;
    test::onNextMessageBox(*this, [&](QMessageBox& box) {
        seen = {box.text(),
                box.windowTitle(),
                c.CmdScan->text(),
                int(box.icon()),
                c.List2->entries().rowCount(),
                box.standardButtons(),
                form.taskRunning()};
        box.button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(c.CmdScan, Qt::LeftButton);
    QTRY_VERIFY(isIdle(form));

    QCOMPARE(seen.prompt, prompt);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QMessageBox::Ok);
    // What the task wrote before the box was on screen with it, and the task waited for the box.
    QCOMPARE(seen.mailEntries, 0);
    QCOMPARE(seen.caption, "终止任务");
    QVERIFY(seen.taskWaits);
    QCOMPARE(c.LabelState->text(), statusAfter);
    QCOMPARE(c.TextTemp->page().rowCount(), 0u);
}

} // namespace lumeno

QTEST_MAIN(lumeno::ScanPressTest)

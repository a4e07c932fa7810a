// The scan command as the user gives it, against a web server inside the test: the button and
// Enter start a scan alike and ask for a stop alike, a stop ends a hung download at once, a
// current-page scan fills the window, a scan keeps the choices it was started with, and the two
// message boxes hold the task until dismissed.

#include "scan_press_test.h"

#include "curl_fetch.h"
#include "local_site.h"
#include "main_window.h"
#include "message_box_watch.h"
#include "page_source_box.h"
#include "page_source_rows.h"
#include "promised_times.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "settings_scope.h"
#include "window_probes.h"

#include <atomic>
#include <chrono>
#include <thread>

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

void press(MainWindow& form, const QString& how) {
    if (how == "button") {
        QTest::mouseClick(form.controls().scanButton, Qt::LeftButton);
    } else {
        QTest::keyClick(form.controls().addressBox, Qt::Key_Return);
    }
}

// Serves one page to every address, but only once the test lets it go.
class GatedFetch final : public PageFetch {
public:
    explicit GatedFetch(std::string page)
        : page_(std::move(page)) {}
    std::atomic<bool> open{false};
    std::atomic<int> downloads{0};

    FetchedPage fetch(const std::string& url, const std::atomic<bool>& /*cancel*/) override {
        ++downloads;
        while (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {page_, url};
    }

private:
    std::string page_;
};

// What the user types: the address without its "http://", which the window puts back.
void typeAddress(MainWindow& form, const test::LocalSite& site, const std::string& path) {
    QLineEdit* address = form.controls().addressBox;
    address->clear();
    QTest::keyClicks(address, QString::fromStdString(site.url(path)).remove("http://"));
}

} // namespace

void ScanPressTest::init() {
    test::forgetAllSettings(); // each case starts as the first run does: sub pages, "@"
}

void ScanPressTest::pressStartsAndPressAgainStops_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("Enter in the address box") << "Enter";
}

void ScanPressTest::pressStartsAndPressAgainStops() {
    QFETCH(QString, how);
    CurlFetch fetch;
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    typeAddress(form, site_, "/stall/");
    const int stallsBefore = site_.stallsStarted();

    press(form, how);
    QTRY_COMPARE_WITH_TIMEOUT(site_.stallsStarted(), stallsBefore + 1, test::kEventDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(form.controls().scanButton->text(), "终止任务", test::kEventDeadlineMs);
    QVERIFY(form.controls().scanButton->isEnabled());
    QCOMPARE(form.controls().statusLabel->text(), "正在下载网页源代码...");
    QCOMPARE(form.controls().addressBox->text(), QString::fromStdString(site_.url("/stall/")));

    press(form, how);
    // The stop is recorded at once; the button shows it from the next repaint.
    QVERIFY(form.runState() == RunState::Stopping);
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), int(test::kIdleAfterStopWithin.count()));
    // A stopped download is no failure: no message, no error in the status line.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(form.controls().statusLabel->text(), "正在下载网页源代码...");
    QCOMPARE(site_.stallsStarted(), stallsBefore + 1);
}

void ScanPressTest::currentPageScanListsTheAddresses() {
    CurlFetch fetch;
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const WindowControls& c = form.controls();
    QTest::mouseClick(c.currentPageOption, Qt::LeftButton);
    QVERIFY(c.currentPageOption->isChecked());
    typeAddress(form, site_, "/mails/");

    // A second scan right after the first starts at once and lists the same, not twice as much.
    for (int scan = 1; scan <= 2; ++scan) {
        press(form, "Enter");
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), test::kEventDeadlineMs);
        QCOMPARE(entriesOf(c.mailList), QStringList({"a.b@example.com", "ops@example.org"}));
        QCOMPARE(entriesOf(c.pageList), QStringList());
        QCOMPARE(c.mailCounter->text(), "扫描到的邮件地址: 2");
        QCOMPARE(c.statusLabel->text(), "网页分析完毕");
        QCOMPARE(c.addressBox->text(), QString::fromStdString(site_.url("/mails/")));
        QVERIFY(c.pageSourceBox->visibleText().startsWith("<p>Write to a.b@example.com"));
    }
}

void ScanPressTest::subPageScanListsThePagesAndTheirAddresses() {
    CurlFetch fetch;
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const WindowControls& c = form.controls();
    QVERIFY(c.subPageOption->isChecked());
    typeAddress(form, site_, "/site/");

    press(form, "button");
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), test::kEventDeadlineMs);
    const QString site = QString::fromStdString(site_.url("/site/"));
    QCOMPARE(entriesOf(c.pageList), QStringList({site + "team.html", site + "b.html"}));
    QCOMPARE(c.pageCounter->text(), "扫描到的网页: 2");
    QCOMPARE(entriesOf(c.mailList), QStringList({"li.lei@example.com", "han@example.org"}));
    QCOMPARE(c.mailCounter->text(), "扫描到的邮件地址: 2");
    QCOMPARE(c.statusLabel->text(), "任务结束");
    QVERIFY(c.pageSourceBox->visibleText().startsWith("han@example.org"));
}

// The marker and the mode changed while a scan downloads its page: that scan goes on with those it
// was started with, and the next one takes the new ones.
void ScanPressTest::choicesEditedDuringAScanServeTheNextScan() {
    GatedFetch fetch("<p>ab@cd.ef and gh#ij.kl</p>");
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const WindowControls& c = form.controls();
    QTest::mouseClick(c.currentPageOption, Qt::LeftButton);

    press(form, "button");
    QTRY_COMPARE_WITH_TIMEOUT(fetch.downloads.load(), 1, test::kEventDeadlineMs);
    c.markerBox->setText("#");
    QTest::mouseClick(c.subPageOption, Qt::LeftButton);
    fetch.open = true;
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), test::kEventDeadlineMs);
    QCOMPARE(entriesOf(c.mailList), QStringList({"ab@cd.ef"}));
    QCOMPARE(c.statusLabel->text(), "网页分析完毕");

    QTest::mouseClick(c.currentPageOption, Qt::LeftButton);
    press(form, "button");
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), test::kEventDeadlineMs);
    QCOMPARE(entriesOf(c.mailList), QStringList({"gh#ij.kl"}));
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
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const WindowControls& c = form.controls();
    form.view().appendMail("left@from.before", "http://earlier/");
    form.view().flushNow();
    if (path.isEmpty()) {
        c.addressBox->clear();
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
                c.scanButton->text(),
                int(box.icon()),
                c.mailList->entries().rowCount(),
                box.standardButtons(),
                form.taskRunning()};
        box.button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(c.scanButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), test::kEventDeadlineMs);

    QCOMPARE(seen.prompt, prompt);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QMessageBox::Ok);
    // What the task wrote before the box was on screen with it, and the task waited for the box.
    QCOMPARE(seen.mailEntries, 0);
    QCOMPARE(seen.caption, "终止任务");
    QVERIFY(seen.taskWaits);
    QCOMPARE(c.statusLabel->text(), statusAfter);
    QCOMPARE(c.pageSourceBox->page().rowCount(), 0u);
}

} // namespace lumeno

QTEST_MAIN(lumeno::ScanPressTest)

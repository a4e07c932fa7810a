// The view between the task's thread and the widgets: writes carried over in one flush per frame with the widgets
// ending exactly as written, and a message box that a closing window takes away from a waiting task.

#include "widget_scan_view_test.h"

#include "message_box_watch.h"
#include "page_source_box.h"
#include "page_source_rows.h"
#include "promised_times.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "widget_scan_view.h"
#include "window_controls.h"
#include "window_probes.h"

#include <chrono>
#include <future>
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

// Types text the way a keyboard layout or input method delivers it, also beyond ASCII.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

void WidgetScanViewTest::init() {
    form_ = std::make_unique<QWidget>();
    c_ = createControls(*form_);
    view_ = std::make_unique<WidgetScanView>(c_);
}

void WidgetScanViewTest::cleanup() {
    view_.reset();
    form_.reset();
}

void WidgetScanViewTest::manyWritesReachTheWidgetsInOneFlush() {
    int flushes = 0;
    connect(view_.get(), &WidgetScanView::flushed, [&flushes] { ++flushes; });
    constexpr int kWrites = 100'000;

    std::thread task([this] {
        view_->setScanButtonCaption("终止任务");
        for (int i = 1; i <= kWrites; ++i) {
            const std::string n = std::to_string(i);
            view_->setStatus("status " + n);
            view_->appendMail("user" + n + "@example.com", "http://127.0.0.1/p" + std::to_string(i / 1000));
            view_->setMailCounter("扫描到的邮件地址: " + n);
        }
        view_->setPageCounter("扫描到的网页: 0");
        view_->setAddressText("http://127.0.0.1/done/");
        view_->setPageSource(std::make_shared<const std::string>("<p>the last page</p>"));
        view_->setScanButtonEnabled(false);
    });
    task.join();
    // The task's thread touched no widget: they all still show the fresh window.
    QCOMPARE(c_.statusLabel->text(), "准备就绪");
    QCOMPARE(c_.mailList->entries().rowCount(), 0);

    view_->flushNow();
    view_->flushNow(); // nothing left: no second flush
    QCOMPARE(flushes, 1);
    QCOMPARE(c_.statusLabel->text(), "status 100000");
    QCOMPARE(c_.mailCounter->text(), "扫描到的邮件地址: 100000");
    QCOMPARE(c_.pageCounter->text(), "扫描到的网页: 0");
    QCOMPARE(c_.scanButton->text(), "终止任务");
    QVERIFY(!c_.scanButton->isEnabled());
    QCOMPARE(c_.addressBox->text(), "http://127.0.0.1/done/");
    QCOMPARE(c_.pageSourceBox->visibleText(), "<p>the last page</p>");
    const QStringList mails = entriesOf(c_.mailList);
    QCOMPARE(mails.size(), kWrites);
    QCOMPARE(mails.front(), "user1@example.com");
    QCOMPARE(mails.back(), "user100000@example.com");
    QCOMPARE(c_.mailList->entries().foundOn(0), "http://127.0.0.1/p0");
    QCOMPARE(c_.mailList->entries().foundOn(kWrites - 1), "http://127.0.0.1/p100");
}

void WidgetScanViewTest::clearDropsOnlyTheEntriesBeforeIt() {
    view_->appendPage("http://a/");
    view_->appendMail("a@a.a", "http://a/");
    view_->flushNow();
    // Within one frame: the clear must not swallow what follows it, nor leave what came before.
    view_->appendPage("http://b/");
    view_->appendMail("b@b.b", "http://b/");
    view_->clearList(ResultList::Pages);
    view_->clearList(ResultList::Mails);
    view_->appendPage("http://c/");
    view_->appendPage("http://d/");
    view_->appendMail("d@d.d", "http://d/");
    view_->flushNow();

    QCOMPARE(entriesOf(c_.pageList), QStringList({"http://c/", "http://d/"}));
    QCOMPARE(entriesOf(c_.mailList), QStringList({"d@d.d"}));
    QCOMPARE(c_.mailList->entries().foundOn(0), "http://d/");
}

// The task writes the completed address; the box shows it from the next flush.
void WidgetScanViewTest::addressWrittenShowsAtTheNextFlush() {
    typeText(c_.addressBox, "more");
    view_->setAddressText("http://127.0.0.1:8000/more/");
    QCOMPARE(c_.addressBox->text(), "http://127.0.0.1:8000/more");
    view_->flushNow();
    QCOMPARE(c_.addressBox->text(), "http://127.0.0.1:8000/more/");
}

void WidgetScanViewTest::closingReleasesATaskWaitingForAMessage_data() {
    QTest::addColumn<bool>("boxShown");
    QTest::newRow("box on screen") << true;
    QTest::newRow("box never shown: the window closed before it could") << false;
}

void WidgetScanViewTest::closingReleasesATaskWaitingForAMessage() {
    QFETCH(bool, boxShown);
    auto task = std::async(std::launch::async,
                           [this] { view_->showMessage("网页未下载成功！", "网络故障", MessageIcon::None); });
    if (boxShown) {
        bool waitedForTheBox = false;
        test::onNextMessageBox(*this, [&](QMessageBox&) {
            waitedForTheBox = task.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout;
            view_->abandonMessages();
        });
        // The frames of a running task: the flush that finds the message shows the box.
        QTimer frames;
        connect(&frames, &QTimer::timeout, view_.get(), &WidgetScanView::flushNow);
        frames.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(task.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                                 test::kEventDeadlineMs);
        QVERIFY(waitedForTheBox);
    } else {
        // No flush comes, so the box never opens: the task would wait for good but for the close.
        QCOMPARE(task.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        view_->abandonMessages();
        QCOMPARE(task.wait_for(test::kEventDeadline), std::future_status::ready);
        view_->flushNow(); // and no box is shown for it later
    }
    QVERIFY(!QApplication::activeModalWidget());
}

} // namespace lumeno

QTEST_MAIN(lumeno::WidgetScanViewTest)

// Stops at a few hundred random moments of sub-page tasks (during the start download, the harvest,
// the analyses and the crawl's downloads): every time the button returns to Idle as promised,
// each round runs exactly one task, and the lists hold only entries of the site. A press during
// Unwinding is held exactly there by scan_task_runner_test.

#include "stop_stress_test.h"

#include "curl_fetch.h"
#include "main_window.h"
#include "message_box_watch.h"
#include "promised_times.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "window_probes.h"

#include <random>
#include <set>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace lumeno {
namespace {

using test::entriesOf;
using test::isIdle;

constexpr int kPages = 30;
constexpr int kRounds = 200;

std::string pageName(int i) {
    return "/s/p" + std::to_string(i) + ".html";
}
std::string mailOf(int page, int line) {
    return "m" + std::to_string(page) + "." + std::to_string(line) + "@site.test";
}

} // namespace

// A start page with many links and a long run of text, pages with many addresses, and last a page
// that never finishes: every task is still running when its stop comes.
std::map<std::string, std::string> StopStressTest::pages() {
    std::map<std::string, std::string> site;
    std::string start;
    for (int i = 0; i < kPages; ++i) {
        start += "<a href='p" + std::to_string(i) + ".html'>page</a> " + std::string(2000, ' ');
        std::string page;
        for (int line = 0; line < 2000; ++line) {
            page += " " + mailOf(i, line) + " <br>";
        }
        site[pageName(i)] = page;
    }
    site["/s/"] = start + "<a href='/stall/'>";
    site["/empty/"] = ""; // a start page without a byte: the task asks the user to acknowledge it
    return site;
}

void StopStressTest::stopAtRandomMomentsAlwaysReturnsToIdle() {
    CurlFetch fetch;
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    int tasksEnded = 0;
    connect(&form, &MainWindow::taskEnded, this, [&] { ++tasksEnded; });
    form.controls().addressBox->setText(QString::fromStdString(site_.url("/s/")));

    std::set<QString> sitePages;
    std::set<QString> siteMails;
    for (int i = 0; i < kPages; ++i) {
        sitePages.insert(QString::fromStdString(site_.url(pageName(i))));
        for (int line = 0; line < 2000; ++line) {
            siteMails.insert(QString::fromStdString(mailOf(i, line)));
        }
    }
    sitePages.insert(QString::fromStdString(site_.url("/stall/")));

    std::mt19937 random(20261216);
    for (int round = 1; round <= kRounds; ++round) {
        QTest::keyClick(form.controls().addressBox, Qt::Key_Return);
        QTest::qWait(static_cast<int>(random() % 60));
        QTest::mouseClick(form.controls().scanButton, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(isIdle(form),
                                  qPrintable(QString("round %1: caption %2, enabled %3, task running %4, status %5")
                                                 .arg(round)
                                                 .arg(form.controls().scanButton->text())
                                                 .arg(form.controls().scanButton->isEnabled())
                                                 .arg(form.taskRunning())
                                                 .arg(form.controls().statusLabel->text())),
                                  int(test::kIdleAfterStopWithin.count()));
        QTRY_COMPARE_WITH_TIMEOUT(tasksEnded, round,
                                  test::kEventDeadlineMs); // one task a round: no press started a second one

        for (const QString& page : entriesOf(form.controls().pageList)) {
            QVERIFY2(sitePages.count(page) == 1, qPrintable("round " + QString::number(round) + ": " + page));
        }
        for (const QString& mail : entriesOf(form.controls().mailList)) {
            QVERIFY2(siteMails.count(mail) == 1, qPrintable("round " + QString::number(round) + ": " + mail));
        }
    }
    QTest::qWait(50);
    QCOMPARE(tasksEnded, kRounds);
}

void StopStressTest::stopWhileTheMessageBoxIsUpReturnsToIdle() {
    CurlFetch fetch;
    MainWindow form(fetch);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.controls().addressBox->setText(QString::fromStdString(site_.url("/empty/")));
    int boxesOpened = 0;
    for (int round = 0; round < 5; ++round) {
        bool stoppingWhileUp = false;
        test::onNextMessageBox(*this, [&](QMessageBox& box) {
            ++boxesOpened;
            form.pressScanButton(); // the stop reaches the waiting task
            stoppingWhileUp = form.runState() == RunState::Stopping;
            box.button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form.controls().scanButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(form), int(test::kIdleAfterStopWithin.count()));
        // The box did open, and the stop came while it was up.
        QCOMPARE(boxesOpened, round + 1);
        QVERIFY(stoppingWhileUp);
    }
}

} // namespace lumeno

QTEST_MAIN(lumeno::StopStressTest)

// 只列有效地址: the window's choice to list the addresses a person can write to, and nothing else.
// Off at first, so the list is what the walk finds; on, the list, its counter and its export hold
// the valid addresses alone; taken, like the mode, as a scan starts, and remembered then.

#include "valid_only_test.h"

#include "address_csv_export.h"
#include "main_window.h"
#include "promised_times.h"
#include "settings_scope.h"
#include "window_probes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

namespace lumeno {
namespace {

const QStringList kFound = {"user@example.com", "rand@0.8.5",      "Bob@Example.COM", "logo@2x.png",
                            "x@co.uk",          "bob@example.com", "Bob@example.com", "-lee@example.org"};
const QStringList kValid = {"user@example.com", "Bob@Example.COM", "bob@example.com", "-lee@example.org"};

QCheckBox* choiceOf(const MainWindow& form) {
    return form.findChild<QCheckBox*>("validOnlyOption");
}

} // namespace

void ValidOnlyTest::init() {
    test::forgetAllSettings();
    fetch_.page = "<p>" + kFound.join(' ').toStdString() + " </p>";
}

void ValidOnlyTest::theChoiceStandsBesideTheMarkerBoxWholeAndOffAtFirst() {
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCheckBox* choice = choiceOf(form);
    QVERIFY(choice != nullptr);
    QCOMPARE(choice->text(), "只列有效地址");
    QVERIFY(!choice->isChecked());
    QVERIFY(choice->isVisible());
    QVERIFY(!choice->toolTip().isEmpty());
    // Inside the window, its caption whole, and clear of every other control.
    QVERIFY(form.rect().contains(choice->geometry()));
    QVERIFY2(choice->sizeHint().width() <= choice->width(),
             qPrintable(QString("needs %1 px, has %2").arg(choice->sizeHint().width()).arg(choice->width())));
    // On the line of the option buttons and as high as they are: a line of text.
    QCOMPARE(choice->height(), form.controls().subPageOption->height());
    QVERIFY(choice->fontMetrics().height() <= choice->height());
    for (QWidget* other : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != choice && other->isVisible()) {
            QVERIFY2(!other->geometry().intersects(choice->geometry()), qPrintable(other->objectName()));
        }
    }
}

void ValidOnlyTest::offTheListIsWhatTheWalkFinds() {
    MainWindow form(fetch_);
    form.controls().currentPageOption->setChecked(true);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList), kFound);
    QCOMPARE(form.controls().mailCounter->text(), "扫描到的邮件地址: 8");
}

void ValidOnlyTest::onTheListTheCounterAndTheExportHoldValidAddressesAlone() {
    MainWindow form(fetch_);
    form.controls().currentPageOption->setChecked(true);
    choiceOf(form)->setChecked(true);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList), kValid);
    QCOMPARE(form.controls().mailCounter->text(), "扫描到的邮件地址: 4");

    const QTemporaryDir folder;
    const QString path = folder.filePath("有效.csv");
    auto* exporter = form.controls().mailList->findChild<AddressCsvExport*>();
    exporter->askForPath = [&path](QWidget*, const QString&) -> const QString& { return path; };
    exporter->exportAddresses();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "address,page\r\n"
                                        "user@example.com,http://127.0.0.1:8000/\r\n"
                                        "Bob@Example.COM,http://127.0.0.1:8000/\r\n"
                                        "bob@example.com,http://127.0.0.1:8000/\r\n"
                                        "'-lee@example.org,http://127.0.0.1:8000/\r\n"));
}

void ValidOnlyTest::theChoiceIsTakenAsAScanStarts() {
    MainWindow form(fetch_);
    form.controls().currentPageOption->setChecked(true);
    choiceOf(form)->setChecked(true);
    test::scanAndWait(form);
    // Like the mode, a change counts from the next scan: the list shown stays what its scan listed.
    choiceOf(form)->setChecked(false);
    QCOMPARE(test::entriesOf(form.controls().mailList), kValid);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList), kFound);
}

void ValidOnlyTest::theRunningScanKeepsTheChoiceItStartedWith() {
    // A failed comparison leaves the test at once: the task it held must still end.
    const auto release = qScopeGuard([this] { fetch_.held = false; });
    for (const bool startedWith : {true, false}) {
        fetch_.downloads = 0;
        MainWindow form(fetch_);
        form.controls().currentPageOption->setChecked(true);
        choiceOf(form)->setChecked(startedWith);
        fetch_.held = true;
        QSignalSpy ended(&form, &MainWindow::taskEnded);
        form.pressScanButton();
        QTRY_COMPARE_WITH_TIMEOUT(fetch_.downloads.load(), 1, test::kEventDeadlineMs);
        // Changed while the start page downloads: the next scan's choice.
        choiceOf(form)->setChecked(!startedWith);
        fetch_.held = false;
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, test::kEventDeadlineMs);
        QCOMPARE(test::entriesOf(form.controls().mailList), startedWith ? kValid : kFound);
        test::scanAndWait(form);
        QCOMPARE(test::entriesOf(form.controls().mailList), startedWith ? kFound : kValid);
    }
}

void ValidOnlyTest::anAddressFoundAgainIsListedAndJudgedOnce() {
    fetch_.page = "<p>rand@0.8.5 ana@example.org rand@0.8.5 o'brien@example.ie Ana@example.org ana@EXAMPLE.ORG "
                  "o'brien@example.ie rand@0.8.5 ana@example.org info@例子.中国 info@例子.中国</p>";
    MainWindow form(fetch_);
    form.controls().currentPageOption->setChecked(true);
    choiceOf(form)->setChecked(true);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList),
             QStringList({"ana@example.org", "o'brien@example.ie", "Ana@example.org", "info@例子.中国"}));
    // The counter counts the addresses listed, however often the page repeats them or what it leaves out.
    QCOMPARE(form.controls().mailCounter->text(), "扫描到的邮件地址: 4");
    choiceOf(form)->setChecked(false);
    test::scanAndWait(form);
    QCOMPARE(test::entriesOf(form.controls().mailList),
             QStringList({"rand@0.8.5", "ana@example.org", "brien@example.ie", "Ana@example.org", "ana@EXAMPLE.ORG"}));
}

void ValidOnlyTest::theChoiceIsRememberedAsAScanStartsAndNonsenseReadsAsOff() {
    {
        MainWindow form(fetch_);
        choiceOf(form)->setChecked(true);
        QVERIFY(!choiceOf(MainWindow(fetch_))->isChecked()); // not before a scan starts
        test::scanAndWait(form);
    }
    {
        MainWindow reopened(fetch_);
        QVERIFY(choiceOf(reopened)->isChecked());
        choiceOf(reopened)->setChecked(false);
        test::scanAndWait(reopened);
    }
    QVERIFY(!choiceOf(MainWindow(fetch_))->isChecked());

    QSettings store;
    store.setValue("scan/validOnly", "maybe");
    store.sync();
    QVERIFY(!choiceOf(MainWindow(fetch_))->isChecked());
}

} // namespace lumeno

QTEST_MAIN(lumeno::ValidOnlyTest)

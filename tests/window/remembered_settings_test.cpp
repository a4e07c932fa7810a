// What the window remembers between runs: the scan's address, marker and mode, written to disk the
// moment a scan starts; the recent addresses as the address box's completions; the window's place;
// and a settings file that is damaged, from another version or full of nonsense, which gives the
// defaults for what it cannot tell, without a word.

#include "remembered_settings_test.h"

#include "main_window.h"
#include "message_box_watch.h"
#include "promised_times.h"
#include "settings_scope.h"
#include "window_placement.h"
#include "window_probes.h"

#include <memory>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStringListModel>
#include <QtTest>

namespace lumeno {
namespace {

// The defaults of a window that remembers nothing.
const QString kDefaultAddress = QStringLiteral("http://127.0.0.1:8000/");
const QString kDefaultMarker = QStringLiteral("@");

QString settingsFile() {
    return QSettings().fileName();
}

void writeSettingsFile(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void scan(MainWindow& form, const QString& typedAddress) {
    form.controls().addressBox->setText(typedAddress);
    test::scanAndWait(form);
}

QStringList completionsOf(const MainWindow& form) {
    return qobject_cast<QStringListModel*>(form.controls().addressBox->completer()->model())->stringList();
}

} // namespace

void RememberedSettingsTest::init() {
    test::forgetAllSettings();
    fetch_.page = "<p>info@example.com</p>";
}

void RememberedSettingsTest::theChoicesAreOnDiskTheMomentAScanStartsAndANewWindowOpensWithThem() {
    {
        MainWindow form(fetch_);
        form.controls().addressBox->setText("http://例子.中国/联系/");
        form.controls().markerBox->setText("＠");
        form.controls().currentPageOption->setChecked(true);
        QSignalSpy ended(&form, &MainWindow::taskEnded);
        form.pressScanButton();

        // Before the task has gone on a single step: a copy of the file, which this process has never
        // read, holds the three values, so a crash from here on loses none of them.
        const QString copy = QDir(test::settingsFolder()).filePath("copy.conf");
        QFile::remove(copy);
        QVERIFY(QFile::copy(settingsFile(), copy));
        const QSettings onDisk(copy, QSettings::IniFormat);
        QCOMPARE(onDisk.value("scan/address").toString(), "http://例子.中国/联系/");
        QCOMPARE(onDisk.value("scan/marker").toString(), "＠");
        QCOMPARE(onDisk.value("scan/mode").toString(), "currentPage");
        test::waitForTaskEnd(form, ended);
    }
    MainWindow reopened(fetch_);
    QCOMPARE(reopened.controls().addressBox->text(), "http://例子.中国/联系/");
    QCOMPARE(reopened.controls().markerBox->text(), "＠");
    QVERIFY(reopened.controls().currentPageOption->isChecked());
    QVERIFY(!reopened.controls().subPageOption->isChecked());

    // And back: the other mode is remembered as well.
    reopened.controls().subPageOption->setChecked(true);
    scan(reopened, "http://例子.中国/联系/");
    QVERIFY(MainWindow(fetch_).controls().subPageOption->isChecked());
}

void RememberedSettingsTest::anAddressIsSavedAsTheScanCompletesIt() {
    MainWindow form(fetch_);
    scan(form, "example.com");
    scan(form, "http://example.com/");
    test::onNextMessageBox(form, [](QMessageBox& box) { box.accept(); }); // asks for an address
    scan(form, "");                                                       // and keeps the last one saved
    QCOMPARE(MainWindow(fetch_).controls().addressBox->text(), "http://example.com/");
    QCOMPARE(completionsOf(form), QStringList{"http://example.com/"});
}

void RememberedSettingsTest::theRecentAddressesAreOfferedNewestFirstWithoutDuplicates() {
    QStringList saved; // as an older run may have left them: newest first, some twice, one empty
    for (int i = 0; i < 25; ++i) {
        saved.append(QStringLiteral("http://site%1.test/").arg(i % 22));
    }
    saved.insert(3, QString());
    QSettings().setValue("scan/recentAddresses", saved);

    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        expected.append(QStringLiteral("http://site%1.test/").arg(i));
    }
    MainWindow form(fetch_);
    QCOMPARE(completionsOf(form), expected);

    // A scan puts its address in front, once.
    scan(form, "site7.test");
    expected.removeAll("http://site7.test/");
    expected.prepend("http://site7.test/");
    QCOMPARE(completionsOf(form), expected);
    scan(form, "new.test");
    expected.prepend("http://new.test/");
    expected.removeLast();
    QCOMPARE(completionsOf(form), expected);
    QCOMPARE(completionsOf(MainWindow(fetch_)), expected);

    // Typing part of an address offers those that hold it, in the same order.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit* box = form.controls().addressBox;
    const QRect boxPlace = box->geometry();
    box->clear();
    QTest::keyClicks(box, "SITE1");
    QCompleter* completer = box->completer();
    QTRY_VERIFY_WITH_TIMEOUT(completer->popup()->isVisible(), test::kEventDeadlineMs);
    QStringList offered;
    for (int row = 0; row < completer->completionCount(); ++row) {
        completer->setCurrentRow(row);
        offered.append(completer->currentCompletion());
    }
    QCOMPARE(offered,
             (QStringList{"http://site1.test/", "http://site10.test/", "http://site11.test/", "http://site12.test/",
                          "http://site13.test/", "http://site14.test/", "http://site15.test/", "http://site16.test/",
                          "http://site17.test/", "http://site18.test/"}));
    // The completions open in a popup of their own: the window and its controls stay as they are.
    QCOMPARE(form.size(), form.minimumSize()); // the fixed size
    QCOMPARE(box->geometry(), boxPlace);
}

void RememberedSettingsTest::enterScansWhileTheCompletionsAreOpen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downPresses");
    QTest::addColumn<QString>("scanned");
    QTest::newRow("what was typed") << "b.test" << 0 << "http://b.test/";
    QTest::newRow("the completion moved to") << "test" << 2 << "http://a.test/older/";
}

void RememberedSettingsTest::enterScansWhileTheCompletionsAreOpen() {
    QFETCH(QString, typed);
    QFETCH(int, downPresses);
    QFETCH(QString, scanned);
    QSettings().setValue("scan/recentAddresses", QStringList{"http://b.test/newer/", "http://a.test/older/"});
    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit* box = form.controls().addressBox;
    box->clear();
    QTest::keyClicks(box, typed);
    QAbstractItemView* popup = box->completer()->popup();
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), test::kEventDeadlineMs);
    for (int i = 0; i < downPresses; ++i) {
        QTest::keyClick(popup, Qt::Key_Down);
    }
    const int downloadsBefore = fetch_.downloads;
    QSignalSpy ended(&form, &MainWindow::taskEnded);

    QTest::keyClick(popup, Qt::Key_Return); // once
    QVERIFY(!popup->isVisible());
    test::waitForTaskEnd(form, ended);
    QCOMPARE(fetch_.downloads, downloadsBefore + 1);
    QCOMPARE(box->text(), scanned);
}

void RememberedSettingsTest::theWindowOpensWhereItWasClosed() {
    {
        MainWindow form(fetch_);
        form.move(120, 90);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.close();
    }
    MainWindow reopened(fetch_);
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    QCOMPARE(reopened.pos(), QPoint(120, 90));
    QCOMPARE(reopened.size(), reopened.minimumSize()); // the fixed size
}

void RememberedSettingsTest::aPlaceOffEveryScreenIsBroughtBackOntoOne() {
    // Closed on a second monitor, far right, that is no longer plugged in.
    {
        MainWindow form(fetch_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(5000, 3000);
        form.close();
    }
    MainWindow reopened(fetch_);
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    const QRect screen = reopened.screen()->availableGeometry();
    QVERIFY2(screen.contains(reopened.frameGeometry()), qPrintable(QStringLiteral("%1,%2 on a screen of %3x%4")
                                                                       .arg(reopened.x())
                                                                       .arg(reopened.y())
                                                                       .arg(screen.width())
                                                                       .arg(screen.height())));
}

void RememberedSettingsTest::aPlaceIsKeptOnTheScreensThereAre_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("placed");

    // A 1920x1040 primary screen (a task bar below it) and a 1280x1024 one to its right.
    QTest::newRow("on the primary screen") << QRect(100, 50, 647, 426) << QRect(100, 50, 647, 426);
    QTest::newRow("on the second screen") << QRect(2000, 500, 647, 426) << QRect(2000, 500, 647, 426);
    QTest::newRow("overhanging the second screen's foot") << QRect(2000, 900, 647, 426) << QRect(2000, 598, 647, 426);
    QTest::newRow("on a third screen, unplugged since") << QRect(3500, 200, 647, 426) << QRect(1273, 200, 647, 426);
    QTest::newRow("above and left of every screen") << QRect(-900, -700, 647, 426) << QRect(0, 0, 647, 426);
    QTest::newRow("larger than the screen") << QRect(300, 300, 2000, 1200) << QRect(0, 0, 2000, 1200);
}

void RememberedSettingsTest::aPlaceIsKeptOnTheScreensThereAre() {
    QFETCH(QRect, saved);
    QFETCH(QRect, placed);
    QCOMPARE(placedOnAScreen(saved, {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)}), placed);
}

void RememberedSettingsTest::brokenSettingsFallBackToTheDefaults_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("subPages");

    QTest::newRow("not a settings file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[scan\n=\x01@Variant(\x7f",
                                                       36)
                                         << kDefaultAddress << kDefaultMarker << true;
    QTest::newRow("the settings of an older version, of other names and kinds")
        << QByteArray("[General]\nlastUrl=http://old.test/\nmode=1\n"
                      "[scan]\nmode=2\nmarker=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x7)\naddress=a, b\n"
                      "recentAddresses=@ByteArray(xyz)\n[window]\nplace=120 90 643 422\n")
        << kDefaultAddress << kDefaultMarker << true;
    QTest::newRow("an empty marker, the rest good")
        << QByteArray("[scan]\naddress=http://good.test/\nmarker=\nmode=currentPage\n") << "http://good.test/"
        << kDefaultMarker << false;
    QTest::newRow("a mode this program does not know, the rest good")
        << QByteArray("[scan]\naddress=http://good.test/\nmarker=#\nmode=allPages\n") << "http://good.test/"
        << "#" << true;
    QTest::newRow("an empty address, the rest good")
        << QByteArray("[scan]\naddress=\nmarker=#\nmode=currentPage\n") << kDefaultAddress << "#" << false;
    QTest::newRow("a place of no size") << QByteArray("[scan]\nmarker=#\n[window]\nplace=@Rect(5000 5000 0 0)\n")
                                        << kDefaultAddress << "#" << true;
}

void RememberedSettingsTest::brokenSettingsFallBackToTheDefaults() {
    QFETCH(QByteArray, file);
    QFETCH(QString, address);
    QFETCH(QString, marker);
    QFETCH(bool, subPages);
    writeSettingsFile(file);

    MainWindow form(fetch_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.controls().addressBox->text(), address);
    QCOMPARE(form.controls().markerBox->text(), marker);
    QCOMPARE(form.controls().subPageOption->isChecked(), subPages);
    QCOMPARE(form.controls().currentPageOption->isChecked(), !subPages);
    QCOMPARE(completionsOf(form), QStringList{});
    QCOMPARE(form.size(), form.minimumSize()); // the fixed size
    QVERIFY(form.screen()->availableGeometry().contains(form.frameGeometry()));
    QVERIFY(QApplication::activeModalWidget() == nullptr); // silently

    // The next scan writes good values over the bad ones.
    scan(form, "http://next.test/");
    MainWindow reopened(fetch_);
    QCOMPARE(reopened.controls().addressBox->text(), "http://next.test/");
    QCOMPARE(reopened.controls().markerBox->text(), marker);
    QCOMPARE(completionsOf(reopened), QStringList{"http://next.test/"});
}

void RememberedSettingsTest::settingsThatCannotBeWrittenDoNotStopAScan() {
    // A folder where the file should be: nothing can be read or written there.
    QVERIFY(QFile::remove(settingsFile()));
    QVERIFY(QDir().mkpath(settingsFile()));
    MainWindow form(fetch_);
    QCOMPARE(form.controls().addressBox->text(), kDefaultAddress);
    form.controls().currentPageOption->setChecked(true);
    scan(form, "http://unsaved.test/");
    QCOMPARE(test::entriesOf(form.controls().mailList), QStringList{"info@example.com"});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    form.close();
    QVERIFY(QFileInfo(settingsFile()).isDir());
}

} // namespace lumeno

QTEST_MAIN(lumeno::RememberedSettingsTest)

// Exporting the address list from its context menu: the CSV of the command line, with a byte-order
// mark, each address with the page it was found on; a file that cannot be written is reported. The
// dialog proposes a name made of the scanned host and the day, in the folder last exported to.

#include "address_export_test.h"

#include "address_csv_export.h"
#include "export_destination.h"
#include "message_box_watch.h"
#include "promised_times.h"
#include "result_list_view.h"
#include "settings_scope.h"
#include "window_probes.h"

#include <csignal>

#include <sys/resource.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

namespace lumeno {

void AddressExportTest::init() {
    test::forgetAllSettings();
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(home_->path()).mkdir("Documents"));
    qputenv("HOME", home_->path().toLocal8Bit());
    directory_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<MainWindow>(fetch_);
    WidgetScanView& view = form_->view();
    view.appendPage("http://127.0.0.1/a/");
    view.appendMail("first@example.com", "http://127.0.0.1/a/");
    view.appendMail("王芳＠例子.中国", "http://127.0.0.1/b/?q=1,2");
    view.flushNow();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void AddressExportTest::cleanup() {
    form_.reset();
    directory_.reset();
    home_.reset();
}

QString AddressExportTest::exportTo(const QString& path) {
    ResultListView* list = form_->controls().mailList;
    auto* exporter = list->findChild<AddressCsvExport*>();
    if (exporter == nullptr) {
        QTest::qFail("the address list has no export", __FILE__, __LINE__);
        return {};
    }
    QString proposed;
    exporter->askForPath = [path, &proposed](QWidget*, const QString& proposedPath) {
        proposed = proposedPath;
        return path;
    };
    const QList<QAction*> offered = list->actions();
    const auto chosen =
        std::find_if(offered.begin(), offered.end(), [](QAction* a) { return a->text() == "导出为 CSV..."; });
    if (chosen == offered.end()) {
        QTest::qFail("the address list offers no \"导出为 CSV...\"", __FILE__, __LINE__);
        return {};
    }
    (*chosen)->trigger();
    return proposed;
}

void AddressExportTest::writesTheAddressesWithTheirPagesAsUtf8Csv() {
    const QString path = directory_->filePath("地址.csv");
    exportTo(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "address,page\r\n"
                                        "first@example.com,http://127.0.0.1/a/\r\n"
                                        "王芳＠例子.中国,\"http://127.0.0.1/b/?q=1,2\"\r\n"));
    // Only the address list exports: pages carry no page they were found on.
    const QList<QAction*> pageActions = form_->controls().pageList->actions();
    QVERIFY(
        std::none_of(pageActions.begin(), pageActions.end(), [](QAction* a) { return a->text() == "导出为 CSV..."; }));
}

void AddressExportTest::aCellASpreadsheetWouldReadAsAFormulaIsWrittenAsText() {
    WidgetScanView& view = form_->view();
    view.clearList(ResultList::Mails);
    // Texts a page may put in either column, each beginning with what a spreadsheet reads as a formula.
    view.appendMail("-2+3@example.com", "=HYPERLINK(\"http://evil.test\",\"x\")");
    view.appendMail("+1@example.com", "@SUM(1+1)");
    view.appendMail("ann-lee@example.com", "http://127.0.0.1/-=+@");
    view.flushNow();
    const QString path = directory_->filePath("公式.csv");
    exportTo(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "address,page\r\n"
                                        "'-2+3@example.com,\"'=HYPERLINK(\"\"http://evil.test\"\",\"\"x\"\")\"\r\n"
                                        "'+1@example.com,'@SUM(1+1)\r\n"
                                        "ann-lee@example.com,http://127.0.0.1/-=+@\r\n"));
}

void AddressExportTest::aCancelledDialogWritesNothing() {
    exportTo({});
    QVERIFY(QDir(directory_->path()).isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// An export over a file that is there replaces it whole. One that fails half way (here at the
// size limit the system sets on a process's files, which no write of root's passes either) leaves
// the file as it was, byte for byte.
void AddressExportTest::anExportReplacesAFileAndAFailedOneLeavesItAsItWas() {
    const QString path = directory_->filePath("地址.csv");
    const QByteArray older = "an older file, longer than the export\n" + QByteArray(500, 'x');
    const auto writeOlder = [&] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(older), older.size());
    };
    const auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    writeOlder();
    exportTo(path);
    QCOMPARE(contents(), QByteArray("\xEF\xBB\xBF"
                                    "address,page\r\n"
                                    "first@example.com,http://127.0.0.1/a/\r\n"
                                    "王芳＠例子.中国,\"http://127.0.0.1/b/?q=1,2\"\r\n"));

    writeOlder();
    QString shown;
    test::onNextMessageBox(*form_, [&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    rlimit unlimited{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
    const rlimit small{16, unlimited.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    exportTo(path);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(contents(), older);
    QVERIFY2(shown.startsWith("无法写入文件 " + path + ":"), qPrintable(shown));
    QCOMPARE(QDir(directory_->path()).entryList(QDir::Files), QStringList{"地址.csv"}); // no temporary left
}

void AddressExportTest::aFileThatCannotBeWrittenIsReportedWithTheReason() {
    const QString path = directory_->filePath("no-such-directory/地址.csv");
    QString shown;
    test::onNextMessageBox(*form_, [&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    exportTo(path);
    QVERIFY2(shown.startsWith("无法写入文件 " + path + ":"), qPrintable(shown));
    QVERIFY(shown.size() > QString("无法写入文件 " + path + ":").size());
    QVERIFY(!QFile::exists(path));
}

void AddressExportTest::theProposedNameHoldsTheHostAndTheDay_data() {
    QTest::addColumn<QString>("startAddress");
    QTest::addColumn<QString>("name");

    QTest::newRow("a host") << "http://example.com/contact?lang=zh#top"
                            << "example.com-邮件地址-2026-12-16.csv";
    QTest::newRow("port and user dropped, case folded") << "https://user:secret@Example.COM:8443/"
                                                        << "example.com-邮件地址-2026-12-16.csv";
    QTest::newRow("a Chinese host") << "http://例子.中国/"
                                    << "例子.中国-邮件地址-2026-12-16.csv";
    QTest::newRow("its ASCII form, shown as the user reads it") << "http://xn--fsqu00a.xn--fiqs8s/"
                                                                << "例子.中国-邮件地址-2026-12-16.csv";
    QTest::newRow("an IPv6 host, whose colons no Windows file name holds") << "http://[::1]:8000/"
                                                                           << "__1-邮件地址-2026-12-16.csv";
    // 251 characters: the name is cut to the 255 bytes a file name may have.
    const QString longHost = QStringList(4, QString(62, 'a')).join('.');
    QTest::newRow("a host too long for a file name")
        << "http://" + longHost + "/" << longHost.left(227) + "-邮件地址-2026-12-16.csv";
    QTest::newRow("an address of no host") << "not an address"
                                           << "邮件地址-2026-12-16.csv";
    QTest::newRow("no scan yet") << ""
                                 << "邮件地址-2026-12-16.csv";
}

void AddressExportTest::theProposedNameHoldsTheHostAndTheDay() {
    QFETCH(QString, startAddress);
    QFETCH(QString, name);
    QCOMPARE(proposedExportName(startAddress, QDate(2026, 12, 16)), name);
    QVERIFY(name.toUtf8().size() <= 255);
}

void AddressExportTest::theDialogProposesTheScannedHostInTheFolderLastExportedTo() {
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    fetch_.page = "<p>info@www.example.com</p>";
    form_->controls().addressBox->setText("www.example.com/contact");
    form_->pressScanButton();
    QTRY_VERIFY_WITH_TIMEOUT(test::isIdle(*form_), test::kEventDeadlineMs);

    // The first time: the documents folder.
    const QString documents = home_->filePath("Documents");
    QCOMPARE(exportTo({}), documents + "/www.example.com-邮件地址-" + day + ".csv");

    // Then the folder of the last export, also in the next run.
    const QString chosen = directory_->filePath("www.example.com-邮件地址-" + day + ".csv");
    QCOMPARE(exportTo(chosen), documents + "/www.example.com-邮件地址-" + day + ".csv");
    QVERIFY(QFile::exists(chosen));
    QCOMPARE(exportTo({}), directory_->path() + "/www.example.com-邮件地址-" + day + ".csv");
    form_ = std::make_unique<MainWindow>(fetch_);
    QCOMPARE(exportTo({}), directory_->path() + "/邮件地址-" + day + ".csv");

    // A failed export leaves the folder as it was; a folder that has gone since gives the documents
    // folder again, and without one the home folder.
    test::onNextMessageBox(*form_, [](QMessageBox& box) { box.accept(); });
    exportTo(home_->filePath("no-such-folder/a.csv"));
    QCOMPARE(exportTo({}), directory_->path() + "/邮件地址-" + day + ".csv");
    QVERIFY(directory_->remove());
    QCOMPARE(exportTo({}), documents + "/邮件地址-" + day + ".csv");
    QVERIFY(QDir(documents).removeRecursively());
    QCOMPARE(exportTo({}), home_->path() + "/邮件地址-" + day + ".csv");
}

} // namespace lumeno

QTEST_MAIN(lumeno::AddressExportTest)

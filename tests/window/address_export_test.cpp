// Exporting the address list from its context menu: the CSV of the command line, with a byte-order
// mark, each address with the page it was found on; a file that cannot be written is reported.

#include "address_export_test.h"

#include "address_csv_export.h"
#include "message_box_watch.h"
#include "result_list_view.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

namespace lumeno {

void AddressExportTest::init() {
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
}

void AddressExportTest::exportTo(const QString& path) {
    ResultListView* list = form_->controls().mailList;
    auto* exporter = list->findChild<AddressCsvExport*>();
    QVERIFY(exporter != nullptr);
    exporter->askForPath = [path](QWidget*) { return path; };
    const QList<QAction*> offered = list->actions();
    const auto chosen =
        std::find_if(offered.begin(), offered.end(), [](QAction* a) { return a->text() == "导出为 CSV..."; });
    QVERIFY(chosen != offered.end());
    (*chosen)->trigger();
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

void AddressExportTest::aCancelledDialogWritesNothing() {
    exportTo({});
    QVERIFY(QDir(directory_->path()).isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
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

} // namespace lumeno

QTEST_MAIN(lumeno::AddressExportTest)

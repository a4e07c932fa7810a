#pragma once

#include "main_window.h"
#include "scripted_fetch.h"

#include <memory>

#include <QObject>
#include <QTemporaryDir>

namespace lumeno {

class AddressCsvExport;

class AddressExportTest : public QObject {
    Q_OBJECT
    // Triggers "导出为 CSV..." of the address list, the save dialog answered with `path`; returns the
    // path the dialog proposed.
    QString exportTo(const QString& path);

    test::ScriptedFetch fetch_;
    std::unique_ptr<MainWindow> form_;
    std::unique_ptr<QTemporaryDir> directory_; // one per test, so that each starts empty
    std::unique_ptr<QTemporaryDir> home_;      // the user's home, with a documents folder

private slots:
    void init();
    void cleanup();
    void writesTheAddressesWithTheirPagesAsUtf8Csv();
    void aCellASpreadsheetWouldReadAsAFormulaIsWrittenAsText();
    void aCancelledDialogWritesNothing();
    void anExportReplacesAFileAndAFailedOneLeavesItAsItWas();
    void aFileThatCannotBeWrittenIsReportedWithTheReason();
    void theProposedNameHoldsTheHostAndTheDay_data();
    void theProposedNameHoldsTheHostAndTheDay();
    void theDialogProposesTheScannedHostInTheFolderLastExportedTo();
};

} // namespace lumeno

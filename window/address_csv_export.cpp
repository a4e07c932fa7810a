#include "address_csv_export.h"

#include "address_csv.h"
#include "export_destination.h"
#include "result_list_model.h"
#include "result_list_view.h"
#include "spreadsheet_text.h"
#include "window_texts.h"

#include <string>
#include <string_view>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace lumeno {
namespace {

// Written first, so that spreadsheet programs on Chinese systems, which otherwise guess the local
// code page, read the file as UTF-8.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

QString askWithSaveDialog(QWidget* parent, const QString& proposedPath) {
    return QFileDialog::getSaveFileName(parent, window_texts::kExportCsvDialogCaption, proposedPath,
                                        window_texts::kExportCsvFilter);
}

// Empty when written; otherwise why not. QSaveFile leaves an existing file as it was on failure.
// Unbuffered, so that a write the system cuts short (a full disk, a file size limit) fails here:
// through Qt's buffer the rest was lost without an error, and the cut file replaced the old one.
QString writeFile(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        return file.errorString();
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace

AddressCsvExport::AddressCsvExport(ResultListView& list)
    : QObject(&list)
    , askForPath(askWithSaveDialog)
    , list_(list) {
    auto* exportCsv = new QAction(window_texts::kExportCsv, &list);
    connect(exportCsv, &QAction::triggered, this, &AddressCsvExport::exportAddresses);
    list.addAction(exportCsv);
}

void AddressCsvExport::exportAddresses() {
    const QString proposed =
        QDir(proposedExportFolder()).filePath(proposedExportName(startAddress_, QDate::currentDate()));
    const QString path = askForPath(list_.window(), proposed);
    if (path.isEmpty()) {
        return;
    }
    const QString failure = writeFile(path, addressCsvFile(list_.entries()));
    if (!failure.isEmpty()) {
        QMessageBox::warning(list_.window(), window_texts::kExportFailedTitle,
                             window_texts::kCannotWriteFilePrefix + path + window_texts::kReasonSeparator + failure);
        return;
    }
    rememberExportedFile(path);
}

std::string addressCsvFile(const ResultListModel& addresses) {
    std::string bytes(kUtf8ByteOrderMark);
    appendAddressCsvHeader(bytes);
    addresses.forEachEntry([&](std::size_t row, std::string_view address) {
        appendAddressCsvRecord(bytes, asSpreadsheetText(address), asSpreadsheetText(addresses.foundOn(row)));
    });
    return bytes;
}

} // namespace lumeno

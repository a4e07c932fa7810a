#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QWidget;

namespace lumeno {

class ResultListModel;
class ResultListView;

// "导出为 CSV..." in the address list's context menu: the addresses the list shows, each with the
// page it was found on, saved as the command line writes them (address_csv.h), with a UTF-8
// byte-order mark in front so that spreadsheet programs on Chinese systems do not read the file in
// the local code page, and each cell safe to open in one (spreadsheet_text.h).
// The save dialog proposes a name made of the scanned start page's host and the day, in the folder
// last exported to (export_destination.h). A file that cannot be written is reported in a message
// box with the reason.
class AddressCsvExport final : public QObject {
    Q_OBJECT

public:
    // Adds the menu entry to `list`, which owns the export.
    explicit AddressCsvExport(ResultListView& list);

    // Asks where to save, proposing `proposedPath`; an empty answer cancels. The save dialog unless a
    // test answers instead.
    std::function<QString(QWidget* parent, const QString& proposedPath)> askForPath;

    // The address of the scan whose addresses the list holds, for the proposed file name.
    void setStartAddress(const QString& address) { startAddress_ = address; }

    void exportAddresses();

private:
    ResultListView& list_;
    QString startAddress_;
};

// The file's bytes for the addresses of `addresses`.
std::string addressCsvFile(const ResultListModel& addresses);

} // namespace lumeno

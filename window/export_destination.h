#pragma once

#include <QDate>
#include <QString>

// Where "导出为 CSV..." proposes to save: a name that says what the file holds, in the folder the
// user exported to last.
namespace lumeno {

// "<host>-邮件地址-<yyyy-MM-dd>.csv" for the scan of `startAddress` on `day`, the host made a safe
// file name (no path separator or other character a file system refuses, no leading dot, the whole
// name within 255 bytes); "邮件地址-<yyyy-MM-dd>.csv" when the address has no host.
QString proposedExportName(const QString& startAddress, QDate day);

// The folder last exported to while it exists; the documents folder the first time (the home
// folder where there is none).
QString proposedExportFolder();

// Remembers the folder of `exportedFile` for the next export.
void rememberExportedFile(const QString& exportedFile);

} // namespace lumeno

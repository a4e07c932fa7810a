#include "export_destination.h"

#include "remembered_places.h"
#include "window_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace lumeno {
namespace {

// The longest file name the usual file systems hold, in bytes of UTF-8 (ext4, btrfs, xfs).
constexpr qsizetype kFileNameBytes = 255;

// Characters no file name on Linux, macOS or Windows may hold (the file may be meant for a stick
// that goes to another machine), and control characters.
bool refusedInFileName(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c);
}

QString safeForFileName(QString host) {
    for (QChar& c : host) {
        if (refusedInFileName(c)) {
            c = QLatin1Char('_');
        }
    }
    // A name starting with a dot is hidden in the file dialog and the file manager.
    while (host.startsWith(QLatin1Char('.'))) {
        host.remove(0, 1);
    }
    return host;
}

// Drops characters from the end of `host` (never half of one) until `host + rest` fits.
QString shortenedToFit(QString host, const QString& rest) {
    const qsizetype restBytes = rest.toUtf8().size();
    while (!host.isEmpty() && host.toUtf8().size() + restBytes > kFileNameBytes) {
        host.chop(host.size() >= 2 && host.back().isLowSurrogate() ? 2 : 1);
    }
    return host;
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString proposedExportName(const QString& startAddress, QDate day) {
    const QString rest = QString::fromUtf8(window_texts::kExportFileNameWord) + QLatin1Char('-') +
                         day.toString(Qt::ISODate) + QStringLiteral(".csv");
    const QString host = shortenedToFit(safeForFileName(QUrl(startAddress).host()), QLatin1Char('-') + rest);
    return host.isEmpty() ? rest : host + QLatin1Char('-') + rest;
}

QString proposedExportFolder() {
    if (const std::optional<QString> remembered = settings::exportFolder(); remembered && isFolder(*remembered)) {
        return *remembered;
    }
    if (QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); isFolder(documents)) {
        return documents;
    }
    return QDir::homePath();
}

void rememberExportedFile(const QString& exportedFile) {
    settings::rememberExportFolder(QFileInfo(exportedFile).absolutePath());
}

} // namespace lumeno

/*
 * Keeps two values in the program's QSettings, each under its own key. Writes are synced before
 * returning; reads treat an empty saved value like a missing one, so callers test only for
 * nothing.
 */
#include "remembered_places.h"

#include "settings_value.h"

#include <QSettings>

namespace lumeno::settings {
namespace {

const QString kPlaceKey = QStringLiteral("window/place");
const QString kExportFolderKey = QStringLiteral("export/folder");

} // namespace

std::optional<QRect> windowPlace() {
    std::optional<QRect> place = readRect(QSettings(), kPlaceKey);
    // A width or height of zero or less counts as empty, as in QRect(10, 10, 0, 600).
    if (place && place->isEmpty()) {
        return std::nullopt;
    }
    return place;
}

void rememberWindowPlace(const QRect& frame) {
    QSettings store;
    store.setValue(kPlaceKey, frame);
    store.sync();
}

std::optional<QString> exportFolder() {
    std::optional<QString> folder = readText(QSettings(), kExportFolderKey);
    if (folder && folder->isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

void rememberExportFolder(const QString& folder) {
    QSettings store;
    store.setValue(kExportFolderKey, folder);
    store.sync();
}

} // namespace lumeno::settings

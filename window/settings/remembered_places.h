#pragma once

#include <optional>

#include <QRect>
#include <QString>

// Where things were: the window's place on the screen and the folder last exported to. Each is
// nothing when none is saved or the saved value is unusable.
namespace lumeno::settings {

// The rectangle the window and its frame covered on the desktop when it closed; nothing when the
// saved value is no rectangle or an empty one.
std::optional<QRect> windowPlace();
void rememberWindowPlace(const QRect& frame);

std::optional<QString> exportFolder();
void rememberExportFolder(const QString& folder);

} // namespace lumeno::settings

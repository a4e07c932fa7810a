#pragma once

#include <optional>

#include <QRect>
#include <QString>
#include <QStringList>

class QSettings;

// Reading one value from a settings file that may have been written by another version, edited by
// hand or damaged: a value that is missing or not of the expected kind reads as nothing, and the
// caller keeps its default. A file that could not be read at all gives nothing for every value.
namespace lumeno::settings {

std::optional<QString> readText(const QSettings& store, const QString& key);
std::optional<QRect> readRect(const QSettings& store, const QString& key);
// A list, or a single text taken as a list of one.
std::optional<QStringList> readTextList(const QSettings& store, const QString& key);

} // namespace lumeno::settings

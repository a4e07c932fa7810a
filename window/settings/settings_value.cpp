/*
 * Reads one setting as a text, a rectangle or a list, or as nothing. An invalid QVariant, from a
 * read error or a missing key, matches none of the types compared, so one type check covers every
 * failure. Types are compared, not converted: a number is no text here.
 */
#include "settings_value.h"

#include <QSettings>
#include <QVariant>

namespace lumeno::settings {
namespace {

// The value under `key` when the file was read without trouble; an invalid value otherwise.
QVariant readValue(const QSettings& store, const QString& key) {
    if (store.status() != QSettings::NoError) {
        return {};
    }
    return store.value(key);
}

} // namespace

std::optional<QString> readText(const QSettings& store, const QString& key) {
    const QVariant value = readValue(store, key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QRect> readRect(const QSettings& store, const QString& key) {
    const QVariant value = readValue(store, key);
    if (value.typeId() != QMetaType::QRect) {
        return std::nullopt;
    }
    return value.toRect();
}

std::optional<QStringList> readTextList(const QSettings& store, const QString& key) {
    const QVariant value = readValue(store, key);
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList();
    }
    // An INI file does not tell a list of one from a plain text: {"a"} reads back as "a".
    if (value.typeId() == QMetaType::QString) {
        return QStringList{value.toString()};
    }
    return std::nullopt;
}

} // namespace lumeno::settings

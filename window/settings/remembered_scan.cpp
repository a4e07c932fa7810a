#include "remembered_scan.h"

#include "settings_value.h"

#include <QSettings>

namespace lumeno::settings {
namespace {

const QString kAddressKey = QStringLiteral("scan/address");
const QString kMarkerKey = QStringLiteral("scan/marker");
const QString kModeKey = QStringLiteral("scan/mode");
const QString kValidOnlyKey = QStringLiteral("scan/validOnly");
const QString kRunScriptsKey = QStringLiteral("scan/runScripts");
const QString kRecentAddressesKey = QStringLiteral("scan/recentAddresses");

const QString kSubPagesName = QStringLiteral("subPages");
const QString kCurrentPageName = QStringLiteral("currentPage");
const QString kYes = QStringLiteral("true");
const QString kNo = QStringLiteral("false");

std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<ScanMode> modeNamed(const std::optional<QString>& name) {
    if (name == kSubPagesName) {
        return ScanMode::SubPages;
    }
    if (name == kCurrentPageName) {
        return ScanMode::CurrentPage;
    }
    return std::nullopt;
}

// A choice is written as a text, as a bool would be in the file, so that it reads back the same
// in this process (where QSettings keeps the value it was given) and in the next; any other
// value is no choice.
std::optional<bool> choiceNamed(const std::optional<QString>& name) {
    if (name == kYes) {
        return true;
    }
    if (name == kNo) {
        return false;
    }
    return std::nullopt;
}

// Newest first, each address once, no empty one, at most the limit.
QStringList cleanedRecent(const QStringList& addresses) {
    QStringList cleaned;
    for (const QString& address : addresses) {
        if (!address.isEmpty() && !cleaned.contains(address)) {
            cleaned.append(address);
        }
        if (cleaned.size() == kRecentAddressLimit) {
            break;
        }
    }
    return cleaned;
}

QStringList recentIn(const QSettings& store) {
    return cleanedRecent(readTextList(store, kRecentAddressesKey).value_or(QStringList{}));
}

} // namespace

ScanChoices rememberedScan() {
    const QSettings store;
    return {nonEmpty(readText(store, kAddressKey)), nonEmpty(readText(store, kMarkerKey)),
            modeNamed(readText(store, kModeKey)), choiceNamed(readText(store, kValidOnlyKey)),
            choiceNamed(readText(store, kRunScriptsKey))};
}

void rememberScanStart(const QString& address, const QString& marker, ScanMode mode, bool validOnly, bool runScripts) {
    QSettings store;
    if (!address.isEmpty()) {
        store.setValue(kAddressKey, address);
        store.setValue(kRecentAddressesKey, cleanedRecent(QStringList{address} + recentIn(store)));
    }
    if (!marker.isEmpty()) {
        store.setValue(kMarkerKey, marker);
    }
    store.setValue(kModeKey, mode == ScanMode::SubPages ? kSubPagesName : kCurrentPageName);
    store.setValue(kValidOnlyKey, validOnly ? kYes : kNo);
    store.setValue(kRunScriptsKey, runScripts ? kYes : kNo);
    store.sync();
}

QStringList recentAddresses() {
    return recentIn(QSettings());
}

} // namespace lumeno::settings

#include "settings_scope.h"

#include "program_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace lumeno::test {
namespace {

QTemporaryDir& scopeFolder() {
    static QTemporaryDir folder;
    return folder;
}

} // namespace

// Before any test makes a window: the start-up hook below runs it as the QApplication is made.
void useOwnSettingsScope() {
    QStandardPaths::setTestModeEnabled(true);
    settings::identifyProgram();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, scopeFolder().path());
        // The system scope too, left empty: a QSettings reads /etc/xdg's values where the user has none.
        QSettings::setPath(format, QSettings::SystemScope, scopeFolder().filePath(QStringLiteral("system")));
    }
}

QString settingsFolder() {
    return scopeFolder().path();
}

void forgetAllSettings() {
    QSettings store;
    if (const QFileInfo file(store.fileName()); file.isDir()) {
        QDir(file.filePath()).removeRecursively();
    }
    store.clear();
    store.sync();
}

} // namespace lumeno::test

namespace {

void startUp() {
    lumeno::test::useOwnSettingsScope();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startUp)

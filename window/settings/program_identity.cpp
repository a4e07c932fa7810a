/*
 * Sets the process-wide names that a default-constructed QSettings looks up to find its file.
 */
#include "program_identity.h"

#include <QCoreApplication>
#include <QString>

namespace lumeno::settings {

void identifyProgram() {
    QCoreApplication::setOrganizationName(QStringLiteral("Lumeno"));
    QCoreApplication::setApplicationName(QStringLiteral("lumeno-mailscan"));
}

} // namespace lumeno::settings

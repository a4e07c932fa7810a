#include "qt_translation.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumeno {

QTranslator* installQtTranslation(QCoreApplication& app, const QLocale& locale) {
    // The window's controls stand where they were drawn, left to right for its Chinese texts. Qt
    // takes the layout direction from its translation unless told, and the Arabic, Persian or
    // Hebrew one would mirror every caption and box of the window.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace lumeno

#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

namespace lumeno {

// Loads Qt's translation of its own texts for `locale` (qtbase_<locale>.qm from Qt's translations
// folder) and installs it on `app`: the line edits' context menus, the file dialogs and the message
// boxes' buttons then speak the user's language. The program's own texts are not translatable and
// stay as they are. The translator, owned by `app`; null when Qt ships no translation for the
// locale (Qt's texts stay English).
QTranslator* installQtTranslation(QCoreApplication& app, const QLocale& locale);

} // namespace lumeno

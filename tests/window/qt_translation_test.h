/*
 * Compares window texts after asking for a locale's translation.
 */
#pragma once

#include "scripted_fetch.h"

#include <QObject>

class QTranslator;

namespace lumeno {

class QtTranslationTest : public QObject {
    Q_OBJECT
    test::ScriptedFetch fetch_;
    // Owned here: cleanup() removes and deletes it after each data row, so the next starts
    // untranslated.
    QTranslator* installed_ = nullptr;

private slots:
    void cleanup();
    void qtsOwnTextsSpeakTheUsersLanguage_data();
    void qtsOwnTextsSpeakTheUsersLanguage();
    void theProgramsOwnTextsStayAsTheyAre_data();
    void theProgramsOwnTextsStayAsTheyAre();
    void withoutATranslationQtsTextsStayEnglish();
};

} // namespace lumeno

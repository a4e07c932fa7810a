/*
 * Declares the cases for the script-running choice; they share fetch_, whose page init() sets anew
 * so that no case inherits another's.
 */
#pragma once

#include "scripted_fetch.h"

#include <QObject>

namespace lumeno {

class RunScriptsTest : public QObject {
    Q_OBJECT
    test::ScriptedFetch fetch_;

private slots:
    void init();
    void theChoiceStandsBesideValidOnlyOffAtFirstAndDisabledWithoutTheHelper();
    void onTheAddressesThePagesScriptsWriteAreListedAfterItsOwn();
    void theChoiceIsRememberedAsAScanStarts();
    void theRealHelperRunsThePagesScripts();
};

} // namespace lumeno

/*
 * Qt Test cases run as private slots of one object, so they all share the same scripted fetch
 * member.
 */
#pragma once

#include "scripted_fetch.h"

#include <QObject>

namespace lumeno {

class ValidOnlyTest : public QObject {
    Q_OBJECT
    test::ScriptedFetch fetch_;

private slots:
    // Qt Test finds this by name and runs it before each test slot.
    void init();
    void theChoiceStandsBesideTheMarkerBoxWholeAndOffAtFirst();
    void offTheListIsWhatTheWalkFinds();
    void onTheListTheCounterAndTheExportHoldValidAddressesAlone();
    void theChoiceIsTakenAsAScanStarts();
    void theRunningScanKeepsTheChoiceItStartedWith();
    void anAddressFoundAgainIsListedAndJudgedOnce();
    void theChoiceIsRememberedAsAScanStartsAndNonsenseReadsAsOff();
};

} // namespace lumeno

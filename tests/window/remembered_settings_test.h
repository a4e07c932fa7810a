/*
 * Opens windows one after another on settings that init() clears before each test and data row, so
 * a later window shows what an earlier one saved.
 */
#pragma once

#include "scripted_fetch.h"

#include <QObject>

namespace lumeno {

class RememberedSettingsTest : public QObject {
    Q_OBJECT
    test::ScriptedFetch fetch_;

private slots:
    void init();
    void theChoicesAreOnDiskTheMomentAScanStartsAndANewWindowOpensWithThem();
    void anAddressIsSavedAsTheScanCompletesIt();
    void theRecentAddressesAreOfferedNewestFirstWithoutDuplicates();
    void enterScansWhileTheCompletionsAreOpen_data();
    void enterScansWhileTheCompletionsAreOpen();
    void theWindowOpensWhereItWasClosed();
    void aPlaceOffEveryScreenIsBroughtBackOntoOne();
    void aPlaceIsKeptOnTheScreensThereAre_data();
    // A place on no screen moves to the first one: x 3500 becomes 1920 - 647 = 1273.
    void aPlaceIsKeptOnTheScreensThereAre();
    void brokenSettingsFallBackToTheDefaults_data();
    void brokenSettingsFallBackToTheDefaults();
    void settingsThatCannotBeWrittenDoNotStopAScan();
};

} // namespace lumeno

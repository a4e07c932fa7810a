/*
 * Declares window tests that each build their own main window on one shared scripted fetch, so no
 * widget state passes between them; the _data slots feed rows to their namesakes.
 */
#pragma once

#include "scripted_fetch.h"

#include <QObject>

namespace lumeno {

class MainWindowTest : public QObject {
    Q_OBJECT
    test::ScriptedFetch fetch_;

private slots:
    void controlShowsItsCaption_data();
    void controlShowsItsCaption();
    void everyControlLiesInsideWhatHoldsIt();
    void noControlCoversAnother();
    void noCaptionIsCut();
    void startsIdle();
    void markerBoxFaceAndTooltip();
    void addressBoxHasTheFocusAndTabOrderFollowsTheTabIndexes();
    void everyControlHasAnAccessibleName_data();
    void everyControlHasAnAccessibleName();
    void windowIsFixedAndCarriesTheIcon();
    void fittedLabelsRefitOnEveryCaption();
};

} // namespace lumeno

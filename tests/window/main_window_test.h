#pragma once

#include "scripted_fetch.h"

#include <QObject>

namespace lumeno {

class MainWindowTest : public QObject {
    Q_OBJECT
    test::ScriptedFetch fetch_;

private slots:
    void controlStandsWhereDrawn_data();
    void controlStandsWhereDrawn();
    void startsIdle();
    void markerBoxFaceAndTooltip();
    void addressBoxHasTheFocusAndTabOrderFollowsTheTabIndexes();
    void everyControlHasAnAccessibleName_data();
    void everyControlHasAnAccessibleName();
    void windowIsFixedAndCarriesTheIcon();
    void fittedLabelsRefitOnEveryCaption();
};

} // namespace lumeno

/*
 * Qt Test cases for the view, each run on a form, controls and view built afresh in init().
 */
#pragma once

#include "widget_scan_view.h"
#include "window_controls.h"

#include <memory>

#include <QObject>
#include <QWidget>

namespace lumeno {

class WidgetScanViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> form_;
    WindowControls c_;
    // Declared last, so it is destroyed before the form whose controls it was given.
    std::unique_ptr<WidgetScanView> view_;

private slots:
    void init();
    void cleanup();
    void manyWritesReachTheWidgetsInOneFlush();
    void clearDropsOnlyTheEntriesBeforeIt();
    void addressWrittenShowsAtTheNextFlush();
    void closingReleasesATaskWaitingForAMessage_data();
    void closingReleasesATaskWaitingForAMessage();
};

} // namespace lumeno

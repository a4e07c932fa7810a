#pragma once

#include "local_site.h"

#include <QObject>

namespace lumeno {

class ScanPressTest : public QObject {
    Q_OBJECT
    // One site for all the cases; "/stall/" is always there.
    test::LocalSite site_{{
        {"/mails/", "<p>Write to a.b@example.com, ops@example.org</p>\n<p>or again a.b@example.com</p>\n"},
        {"/empty/", ""},
    }};

private slots:
    void pressStartsAndPressAgainStops_data();
    void pressStartsAndPressAgainStops();
    void currentPageScanListsTheAddresses();
    void messageBoxHoldsTheTask_data();
    void messageBoxHoldsTheTask();
};

} // namespace lumeno

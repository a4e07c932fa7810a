/*
 * Declares the cases that drive the window's scan command against a local web server, with init()
 * clearing the stored settings before each data row.
 */
#pragma once

#include "local_site.h"

#include <QObject>

namespace lumeno {

// site_ lives for the whole run, so its count of started stalls carries over; a case compares with
// the count it read beforehand.
class ScanPressTest : public QObject {
    Q_OBJECT
    // One site for all the cases; "/stall/" is always there.
    test::LocalSite site_{{
        {"/mails/", "<p>Write to a.b@example.com, ops@example.org</p>\n<p>or again a.b@example.com</p>\n"},
        {"/empty/", ""},
        {"/site/",
         "<a href='team.html'>Team</a> <A HREF=\"/site/team.html#top\"> <a href=mailto:x@y.z> <a href=b.html>"},
        {"/site/team.html", "<p>li.lei@example.com</p>"},
        {"/site/b.html", "han@example.org <a href='c.html'>deeper pages are not followed</a>"},
    }};

private slots:
    void init();
    void pressStartsAndPressAgainStops_data();
    void pressStartsAndPressAgainStops();
    void currentPageScanListsTheAddresses();
    void subPageScanListsThePagesAndTheirAddresses();
    void choicesEditedDuringAScanServeTheNextScan();
    void messageBoxHoldsTheTask_data();
    void messageBoxHoldsTheTask();
};

} // namespace lumeno

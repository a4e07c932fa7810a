/*
 * Declares two cases that stop scans of one local site over and over.
 */
#pragma once

#include "local_site.h"

#include <QObject>

namespace lumeno {

class StopStressTest : public QObject {
    Q_OBJECT
    test::LocalSite site_{pages()};

    // Static because it runs while site_ is still being initialised.
    static std::map<std::string, std::string> pages();

private slots:
    void stopAtRandomMomentsAlwaysReturnsToIdle();
    void stopWhileTheMessageBoxIsUpReturnsToIdle();
};

} // namespace lumeno

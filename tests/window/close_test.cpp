// Closing the window ends the program in the time promised, whatever the task is doing: waiting on a
// hung server, stuck in a fetch that never looks at the stop request, or waiting for a message box,
// or at any moment of a sub-page scan (stalled-download, hung-fetch, message-box, after-ms:N). Each
// case runs the window in a child process and times it from the close to its end.

#include "close_test.h"

#include "promised_times.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

namespace lumeno {

// The moments are listed where the tests are declared (CMakeLists.txt), each run as a test of its own.
void CloseTest::closeEndsTheProgramInTime_data() {
    QTest::addColumn<QString>("moment");
    for (const QString& moment : QStringLiteral(CLOSE_MOMENTS).split(',')) {
        QTest::newRow(qPrintable(moment)) << moment;
    }
}

void CloseTest::closeEndsTheProgramInTime() {
    QFETCH(QString, moment);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(CLOSE_CHILD), {moment});
    QVERIFY(child.waitForStarted());
    while (!child.canReadLine()) {
        QVERIFY2(child.waitForReadyRead(test::kEventDeadlineMs), "the child never got to close its window");
    }
    QElapsedTimer sinceClose;
    sinceClose.start();
    QCOMPARE(child.readLine().trimmed(), "closing");

    const bool ended = child.waitForFinished(10'000);
    const qint64 elapsed = sinceClose.elapsed();
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended && elapsed < test::kExitAfterCloseWithin.count(),
             qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

} // namespace lumeno

QTEST_GUILESS_MAIN(lumeno::CloseTest)

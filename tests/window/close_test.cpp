// Closing the window ends the program within a second, whatever the task is doing: waiting on a
// hung server, stuck in a fetch that never looks at the stop request, or waiting for a message
// box. Each case runs the window in a child process and times it from the close to its end.

#include "close_test.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

namespace lumeno {

void CloseTest::closeEndsTheProgramWithinASecond_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("stalled download") << "stalled-download";
    QTest::newRow("fetch deaf to the stop request") << "hung-fetch";
    QTest::newRow("message box open") << "message-box";
}

void CloseTest::closeEndsTheProgramWithinASecond() {
    QFETCH(QString, moment);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(CLOSE_CHILD), {moment});
    QVERIFY(child.waitForStarted());
    while (!child.canReadLine()) {
        QVERIFY2(child.waitForReadyRead(60'000), "the child never got to close its window");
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
    QVERIFY2(ended && elapsed < 1000, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

} // namespace lumeno

QTEST_GUILESS_MAIN(lumeno::CloseTest)

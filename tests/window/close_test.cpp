// Closing the window ends the program within a second, whatever the task is doing: waiting on a
// hung server, stuck in a fetch that never looks at the stop request, or waiting for a message
// box, or at any moment of a sub-page scan. Each case runs the window in a child process and times
// it from the close to its end.

#include "close_test.h"

#include "sanitizer_scale.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

namespace lumeno {

void CloseTest::closeEndsTheProgramWithinASecond_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("stalled download") << "stalled-download";
    QTest::newRow("fetch deaf to the stop request") << "hung-fetch";
    QTest::newRow("message box open") << "message-box";
    // Moments spread over a sub-page scan: start download, harvest, crawl downloads and analyses.
    for (const int ms : {0, 2, 5, 9, 14, 20, 30, 45, 60, 80, 110, 150, 200, 260, 330, 420, 550, 700}) {
        QTest::addRow("%d ms into a sub-page scan", ms) << QStringLiteral("after-ms:%1").arg(ms);
    }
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
    constexpr qint64 kEndWithinMs = test::bySanitizer<qint64>(1000, 3000); // a sanitizer slows the child's every step
    QVERIFY2(ended && elapsed < kEndWithinMs, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

} // namespace lumeno

QTEST_GUILESS_MAIN(lumeno::CloseTest)

// The worker thread's press logic: a press while a task runs asks it to stop, and a press while a
// stopped task unwinds (the caption already reads "开始扫描", the button still disabled) never
// starts a second task beside it.

#include "scan_task_runner_test.h"

#include "promised_times.h"
#include "quiet_events.h"
#include "scan_engine.h"
#include "scan_task_runner.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QtTest>

namespace lumeno {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStart = "http://site/";

// Holds the task in Unwinding: after the analysis has honoured the stop, the crawl's end waits here
// until the test releases it.
class UnwindingEvents final : public QuietEvents {
public:
    std::atomic<bool> heldInUnwinding{false};
    std::atomic<bool> release{false};
    std::atomic<bool> idle{true};

    void runStateChanged(RunState state) override { idle = state == RunState::Idle; }
    void phase(TaskPhase phase) override {
        if (phase != TaskPhase::CrawlFinished) {
            return;
        }
        heldInUnwinding = true;
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    }
};

// The start page links two pages; the first arrives only once a stop has been asked for.
class StopTimedFetch final : public PageFetch {
public:
    std::atomic<int> startPageDownloads{0};
    std::atomic<int> laterPageDownloads{0};
    std::atomic<bool> waitingForStop{false};

    FetchedPage fetch(const std::string& url, const std::atomic<bool>& cancel) override {
        if (url == kStart) {
            ++startPageDownloads;
            return {"<a href='a.html'> <a href='b.html'>", url};
        }
        ++laterPageDownloads;
        waitingForStop = true;
        while (!cancel) {
            std::this_thread::sleep_for(1ms);
        }
        return {"arrived just as the stop came", url};
    }
};

} // namespace

void ScanTaskRunnerTest::pressWhileUnwindingStartsNothing() {
    UnwindingEvents events;
    StopTimedFetch fetch;
    ScanEngine engine(events, fetch);
    ScanTaskRunner runner(engine);
    const ScanRequest request{kStart, "@", ScanMode::SubPages, {}};

    QVERIFY(runner.press(request)); // Idle: starts the task
    QTRY_VERIFY_WITH_TIMEOUT(fetch.waitingForStop, test::kEventDeadlineMs);
    QVERIFY(runner.taskRunning());
    // Running: asks for the stop, which lets the page arrive and the analysis honour it
    QVERIFY(!runner.press(request));
    QTRY_VERIFY_WITH_TIMEOUT(events.heldInUnwinding, test::kEventDeadlineMs);
    QVERIFY(engine.runState() == RunState::Unwinding);
    QVERIFY(!runner.press(request)); // Unwinding: must neither start a task nor change the state
    QVERIFY(engine.runState() == RunState::Unwinding);
    QVERIFY(runner.taskRunning());
    QCOMPARE(fetch.startPageDownloads, 1);

    events.release = true;
    QVERIFY(runner.waitForTaskEnd(test::kEventDeadline));
    QVERIFY(!runner.taskRunning());
    QCOMPARE(fetch.startPageDownloads, 1);
    QCOMPARE(fetch.laterPageDownloads, 1); // the crawl stopped before the second page
    QVERIFY(engine.runState() == RunState::Idle);
    QVERIFY(events.idle);
}

} // namespace lumeno

QTEST_GUILESS_MAIN(lumeno::ScanTaskRunnerTest)

// The worker thread's press logic: a press while a task runs asks it to stop, and a press while a
// stopped task unwinds (the caption already reads "开始扫描", the button still disabled) never
// starts a second task beside it.

#include "scan_task_runner_test.h"

#include "quiet_view.h"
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

// Holds the task in Unwinding: after the analysis has honoured the stop, the crawl's last status
// waits here until the test releases it.
class UnwindingView final : public QuietView {
public:
    UnwindingView() {
        address = kStart;
        subPages = true;
    }

    std::atomic<bool> heldInUnwinding{false};
    std::atomic<bool> release{false};
    std::atomic<bool> enabled{true};

    void setScanButtonEnabled(bool value) override { enabled = value; }
    void setStatus(std::string_view text) override {
        if (text != "任务结束") {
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
    UnwindingView view;
    StopTimedFetch fetch;
    ScanEngine engine(view, fetch);
    ScanTaskRunner runner(engine);

    QVERIFY(runner.press()); // Idle: starts the task
    QTRY_VERIFY(fetch.waitingForStop);
    QVERIFY(runner.taskRunning());
    // Running: asks for the stop, which lets the page arrive and the analysis honour it
    QVERIFY(!runner.press());
    QTRY_VERIFY(view.heldInUnwinding);
    QVERIFY(engine.runState() == RunState::Unwinding);
    QVERIFY(!runner.press()); // Unwinding: must neither start a task nor change the state
    QVERIFY(engine.runState() == RunState::Unwinding);
    QVERIFY(runner.taskRunning());
    QCOMPARE(fetch.startPageDownloads, 1);

    view.release = true;
    QVERIFY(runner.waitForTaskEnd(10s));
    QVERIFY(!runner.taskRunning());
    QCOMPARE(fetch.startPageDownloads, 1);
    QCOMPARE(fetch.laterPageDownloads, 1); // the crawl stopped before the second page
    QVERIFY(engine.runState() == RunState::Idle);
    QVERIFY(view.enabled);
}

} // namespace lumeno

QTEST_GUILESS_MAIN(lumeno::ScanTaskRunnerTest)

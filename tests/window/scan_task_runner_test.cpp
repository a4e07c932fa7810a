// The worker thread's press logic: a press while a task runs asks it to stop, and a press while a
// stopped task unwinds (the caption already reads "开始扫描", the button still disabled) never
// starts a second task beside it.

#include "scan_task_runner_test.h"

#include "indexed_list.h"
#include "scan_engine.h"
#include "scan_task_runner.h"
#include "scan_view.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <QtTest>

namespace lumeno {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStart = "http://site/";

// Holds the task in Unwinding: the crawl asks whether the button is enabled before each page, and
// this view keeps it waiting there while the caption reads "开始扫描" and the button is disabled.
class UnwindingView final : public ScanView {
public:
    mutable std::atomic<bool> heldInUnwinding{false};
    std::atomic<bool> release{false};

    std::string cmdScanCaption() const override {
        const std::lock_guard lock(mutex_);
        return caption_;
    }
    void setCmdScanCaption(std::string_view caption) override {
        const std::lock_guard lock(mutex_);
        caption_ = caption;
    }
    bool cmdScanEnabled() const override {
        bool enabled = false;
        {
            const std::lock_guard lock(mutex_);
            enabled = enabled_;
            if (enabled || caption_ != "开始扫描") {
                return enabled;
            }
        }
        heldInUnwinding = true;
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
        return enabled;
    }
    void setCmdScanEnabled(bool enabled) override {
        const std::lock_guard lock(mutex_);
        enabled_ = enabled;
    }
    void setStatus(std::string_view /*text*/) override {}
    void setPageCounter(std::string_view /*text*/) override {}
    void setMailCounter(std::string_view /*text*/) override {}
    void clearList(ResultList list) override { lists_[index(list)].clear(); }
    void appendToList(ResultList list, std::string_view item) override { lists_[index(list)].append(item); }
    std::size_t listCount(ResultList list) const override { return lists_[index(list)].size(); }
    std::string listItem(ResultList list, std::size_t at) const override {
        return std::string(lists_[index(list)].at(at));
    }
    bool listContains(ResultList list, std::string_view item) const override {
        return lists_[index(list)].contains(item);
    }
    std::string addressText() const override { return kStart; }
    void setAddressText(std::string_view /*text*/) override {}
    std::string markerText() const override { return "@"; }
    void setPageSource(SharedPage /*page*/) override {}
    bool subPageMode() const override { return true; }
    void showMessage(std::string_view /*prompt*/, std::string_view /*title*/, MessageIcon /*icon*/) override {}

private:
    static std::size_t index(ResultList list) { return list == ResultList::Pages ? 0 : 1; }

    mutable std::mutex mutex_;
    std::string caption_ = "开始扫描";
    bool enabled_ = true;
    std::array<IndexedList, 2> lists_;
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

    runner.press();
    QTRY_VERIFY(fetch.waitingForStop);
    QVERIFY(runner.taskRunning());
    runner.press(); // Running: asks for the stop, which lets the page arrive and the analysis honour it
    QTRY_VERIFY(view.heldInUnwinding);
    runner.press(); // Unwinding: must neither start a task nor change the state
    QCOMPARE(view.cmdScanCaption(), "开始扫描");
    QVERIFY(runner.taskRunning());
    QCOMPARE(fetch.startPageDownloads, 1);

    view.release = true;
    QVERIFY(runner.waitForTaskEnd(10s));
    QVERIFY(!runner.taskRunning());
    QCOMPARE(fetch.startPageDownloads, 1);
    QCOMPARE(fetch.laterPageDownloads, 1); // the crawl stopped before the second page
    QCOMPARE(view.cmdScanCaption(), "开始扫描");
    QVERIFY(view.cmdScanEnabled());
}

} // namespace lumeno

QTEST_GUILESS_MAIN(lumeno::ScanTaskRunnerTest)

#pragma once

#include "engine_steps.h"
#include "fake_fetch.h"
#include "scan_engine.h"
#include "trace_view.h"
#include "traced_writes.h"
#include "window_texts.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno::test {

// One window's worth of engine over a traced view and a table of pages.
struct ScanHarness {
    Lines trace;
    // Called with every traced write, after it is recorded: lets a test act at a given moment.
    std::function<void(const std::string& line)> onWrite;
    FakeFetch fetch;
    TraceView view{[this](std::string_view line) {
        trace.emplace_back(line);
        if (onWrite) {
            onWrite(trace.back());
        }
    }};
    ScanEngine engine{view.events(), fetch};

    // A current-page task over `page`, served at the start address "http://t/", that must run to its
    // end untouched: it is scanned again with the decoded walk over a whole decoded copy, which must
    // write exactly the same (the decoded pieces are checked against it on every page of the tables).
    // A scan that ends another way fails the test instead of leaving it with nothing compared.
    void scanPage(const std::string& page, const std::string& marker = "@") {
        ASSERT_FALSE(onWrite || fetch.duringDownload) << "a scan the test acts on is run with scanOnce";
        scanOnce(page, marker);
        ASSERT_EQ(view.status, window_texts::kAnalysisDone) << "the scan did not run to its end";
        ScanHarness wholeCopy;
        wholeCopy.view.validOnly = view.validOnly;
        EngineSteps::setDecodedWalk(wholeCopy.engine, DecodedWalk::WholeCopy);
        wholeCopy.scanOnce(page, marker);
        EXPECT_EQ(trace, wholeCopy.trace) << "the decoded pieces and the whole decoded copy differ";
    }

    // A current-page task over `page` with nothing to compare it with: one the test stops or acts on,
    // or one that ends another way.
    void scanOnce(const std::string& page, const std::string& marker = "@") {
        view.address = "http://t/";
        view.subPages = false;
        view.marker = marker;
        fetch.pages["http://t/"] = page;
        EngineSteps::press(engine, view.request());
    }

    // The traced writes of one kind ("status", "mails", ...), in order.
    Lines writes(std::string_view kind) const { return writesOf(trace, kind); }

    bool idle() const { return engine.runState() == RunState::Idle && view.caption == "开始扫描" && view.enabled; }
};

} // namespace lumeno::test

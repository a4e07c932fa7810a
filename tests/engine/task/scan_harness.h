#pragma once

#include "fake_fetch.h"
#include "scan_engine.h"
#include "trace_view.h"
#include "traced_writes.h"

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

    // A current-page task over `page`, served at the start address "http://t/". Every page is also
    // scanned with the decoded walk over a whole decoded copy, which must write exactly the same
    // (when the task ran to its end untouched by the test): the decoded pieces are checked against
    // it on every page of the tables.
    void scanPage(const std::string& page, const std::string& marker = "@") {
        scanOnce(page, marker);
        if (!onWrite && !reference && view.status == "网页分析完毕") {
            ScanHarness wholeCopy;
            wholeCopy.reference = true;
            wholeCopy.engine.setDecodedWalk(DecodedWalk::WholeCopy);
            wholeCopy.scanOnce(page, marker);
            EXPECT_EQ(trace, wholeCopy.trace) << "the decoded pieces and the whole decoded copy differ";
        }
    }

    void scanOnce(const std::string& page, const std::string& marker) {
        view.address = "http://t/";
        view.subPages = false;
        view.marker = marker;
        fetch.pages["http://t/"] = page;
        engine.toggleScan(view.request());
    }
    bool reference = false; // this harness is the whole-copy one of another

    // The traced writes of one kind ("status", "mails", ...), in order.
    Lines writes(std::string_view kind) const { return writesOf(trace, kind); }

    bool idle() const {
        return engine.runState() == RunState::Idle && view.caption == "开始扫描" && view.enabled &&
               !engine.context().stopRequested;
    }
};

} // namespace lumeno::test

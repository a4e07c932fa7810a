#pragma once

#include "fake_fetch.h"
#include "scan_engine.h"
#include "trace_view.h"
#include "traced_writes.h"

#include <functional>
#include <string>
#include <vector>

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
    ScanEngine engine{view, fetch};

    // A current-page task over `page`, served at the start address "http://t/".
    void scanPage(const std::string& page, const std::string& marker = "@") {
        view.address = "http://t/";
        view.subPages = false;
        view.marker = marker;
        fetch.pages["http://t/"] = page;
        engine.toggleScan();
    }

    // The traced writes of one kind ("status", "mails", ...), in order.
    Lines writes(std::string_view kind) const { return writesOf(trace, kind); }

    bool idle() const {
        return engine.runState() == RunState::Idle && view.caption == "开始扫描" && view.enabled &&
               !engine.context().stopRequested;
    }
};

} // namespace lumeno::test

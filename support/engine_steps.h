#pragma once

#include "address_extractor.h"
#include "scan_engine.h"
#include "scan_request.h"

#include <string_view>

namespace lumeno {

// The steps of a scan task that tests, benchmarks and fuzzers take on their own, which no front end
// takes: a whole press on the calling thread, the walk's other way of decoding, one page's analysis.
struct EngineSteps {
    // A press of the scan button run whole on this thread: when no task runs, a task for `request`
    // that has ended when it returns; otherwise a stop asked of the running task.
    static void press(ScanEngine& engine, const ScanRequest& request) {
        if (engine.beginTask(request)) {
            engine.finishTask();
        }
    }

    // How the addresses a page encodes are looked for (address_extractor.h).
    static void setDecodedWalk(ScanEngine& engine, DecodedWalk walk) { engine.decodedWalk_ = walk; }

    // The analysis of `text`, the page at `pageAddress`, alone: its addresses appended to the
    // engine's list, reported as a task reports them.
    static void scanPage(ScanEngine& engine, std::string_view text, std::string_view marker,
                         std::string_view pageAddress) {
        engine.scanPageForAddresses(text, marker, pageAddress);
    }
};

} // namespace lumeno

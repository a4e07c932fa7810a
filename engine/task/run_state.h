#pragma once

#include "scan_texts.h"

namespace lumeno {

// Where a scan task stands. The engine keeps it under its own lock and decides start or stop by it;
// the scan button's caption and enabled state only show it.
enum class RunState {
    Idle,      // no task: "开始扫描", enabled
    Running,   // a task runs: "终止任务", enabled
    Stopping,  // a stop was asked for and no loop has seen it yet: "正在终止", disabled
    Unwinding, // a loop honoured the stop, or the crawl has ended; the task is leaving: "开始扫描", disabled
};

constexpr const char* scanButtonCaption(RunState state) {
    switch (state) {
    case RunState::Running:
        return texts::kCaptionStop;
    case RunState::Stopping:
        return texts::kCaptionStopping;
    case RunState::Idle:
    case RunState::Unwinding:
        break;
    }
    return texts::kCaptionStart;
}

constexpr bool scanButtonEnabled(RunState state) {
    return state == RunState::Idle || state == RunState::Running;
}

} // namespace lumeno

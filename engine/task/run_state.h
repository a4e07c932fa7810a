#pragma once

namespace lumeno {

// Where a scan task stands. The engine keeps it under its own lock and decides start or stop by it;
// a front end only shows it (the window as its scan button's caption and enabled state).
enum class RunState {
    Idle,      // no task: a press starts one
    Running,   // a task runs: a press asks it to stop
    Stopping,  // a stop was asked for and no loop has seen it yet: a press changes nothing
    Unwinding, // a loop honoured the stop, or the crawl has ended; the task is leaving
};

} // namespace lumeno

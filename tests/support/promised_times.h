#pragma once

#include "sanitizer_scale.h"

#include <chrono>

// The times the tests hold the program to, each written once for every test of the same promise. A
// limit stands for what a user would call a broken promise or a hang on a loaded two-core machine,
// and stretches under a sanitizer, which runs every step several times slower; how fast the program
// really is, the benchmarks measure.
namespace lumeno::test {

using Milliseconds = std::chrono::milliseconds;

// A stop (the button, a signal, a cancelled fetch) ends the downloads in flight: promised within 0.5 s.
inline constexpr Milliseconds kStopWithin = bySanitizer(Milliseconds(1000), Milliseconds(3000));

// The window idle again after a stop: the stop above, the task unwinding, and the frame that shows it.
inline constexpr Milliseconds kIdleAfterStopWithin = bySanitizer(Milliseconds(1500), Milliseconds(5000));

// The program ended after its window closed: it waits at most 300 ms for the task, then ends at once.
// The rest is the child process's own end, which a loaded machine (a build beside the tests) drew
// out past a second.
inline constexpr Milliseconds kExitAfterCloseWithin = bySanitizer(Milliseconds(2000), Milliseconds(5000));

// The command line ended after a signal: the stop above, what was found written, and the child
// process's own end.
inline constexpr Milliseconds kExitAfterSignalWithin = bySanitizer(Milliseconds(2000), Milliseconds(5000));

// How long a test waits for something that must happen but whose time nothing promises (a scan to
// end, a request to arrive): long enough that only a hang fails the test.
inline constexpr Milliseconds kEventDeadline = Milliseconds(30'000);
// The same in the whole milliseconds Qt Test's waits take.
inline constexpr int kEventDeadlineMs = static_cast<int>(kEventDeadline.count());

// How late a server may see a request that left on time, its thread waiting for the processor: the
// slack of a test that measures the pace of requests on the server's side.
inline constexpr Milliseconds kSeenLate = bySanitizer(Milliseconds(25), Milliseconds(60));

} // namespace lumeno::test

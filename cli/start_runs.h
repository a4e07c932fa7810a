#pragma once

#include "run_report.h"

#include <string>
#include <vector>

namespace lumeno {

class InterruptWatch;
class PrinterView;
class ScanEngine;

// Scans each start address as one task of `engine`, as the window would scan it, in order, and
// gathers what the tasks found: each address and page once, the address with the first page it was
// found on. After Ctrl+C the running task stops and no later address is scanned.
RunReport runStartAddresses(const std::vector<std::string>& startAddresses, ScanEngine& engine, PrinterView& view,
                            const InterruptWatch& interrupt);

} // namespace lumeno

#include "start_runs.h"

#include "interrupt_watch.h"
#include "printer_view.h"
#include "scan_engine.h"

namespace lumeno {
namespace {

void gather(const ScanResults& results, RunReport& report) {
    const IndexedList& mails = results.mails();
    for (std::size_t index = 0; index < mails.size(); ++index) {
        if (!report.addresses.contains(mails.at(index))) {
            report.addresses.append(mails.at(index));
            report.addressPages.append(results.pageOfMail(index));
        }
    }
    const IndexedList& pages = results.pages();
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (!report.pages.contains(pages.at(index))) {
            report.pages.append(pages.at(index));
        }
    }
}

} // namespace

RunReport runStartAddresses(const std::vector<std::string>& startAddresses, ScanEngine& engine, PrinterView& view,
                            const InterruptWatch& interrupt) {
    RunReport report;
    for (std::size_t index = 0; index < startAddresses.size(); ++index) {
        if (interrupt.interrupted()) {
            break;
        }
        view.beginTask(startAddresses[index], index + 1, startAddresses.size());
        // The scan command in its two halves, on this thread: toggleScan() would leave no moment to
        // pass on a Ctrl+C that came while the engine was idle between tasks, and was refused. The
        // task always begins: this thread alone starts tasks, and the last one has ended.
        engine.beginTask();
        if (interrupt.interrupted()) {
            engine.requestStop();
        }
        engine.finishTask();
        gather(engine.results(), report);
        report.failures.insert(report.failures.end(), view.failures().begin(), view.failures().end());
        report.skipped.insert(report.skipped.end(), view.skipped().begin(), view.skipped().end());
        report.startPageFailed = report.startPageFailed || view.startPageFailed();
    }
    report.interrupted = interrupt.interrupted();
    return report;
}

} // namespace lumeno

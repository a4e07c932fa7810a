#include "task_worker.h"

namespace lumeno {

TaskWorker::TaskWorker(const std::string& marker, bool subPageMode, CrawlLimits limits, RunProgress& progress,
                       TransferLoop& loop)
    : view_(marker, subPageMode, progress)
    , fetch_(loop)
    , engine_(view_, fetch_) {
    engine_.setCrawlLimits(limits);
}

StartAddressResult TaskWorker::run(const std::string& startAddress, const std::atomic<bool>& stop) {
    StartAddressResult result;
    result.startAddress = startAddress;
    view_.beginTask(startAddress);
    // The scan command in its two halves: toggleScan() would leave no moment to pass on a stop that
    // came while the engine was idle between tasks, and was refused. The task always begins: this
    // thread alone starts the engine's tasks, and the last one has ended.
    engine_.beginTask();
    if (stop) {
        engine_.requestStop();
    }
    engine_.finishTask();

    const ScanResults& found = engine_.results();
    const IndexedList& mails = found.mails();
    result.addresses.reserve(mails.size());
    for (std::size_t index = 0; index < mails.size(); ++index) {
        result.addresses.push_back({std::string(mails.at(index)), std::string(found.pageOfMail(index))});
    }
    const IndexedList& pages = found.pages();
    result.pages.reserve(pages.size());
    for (std::size_t index = 0; index < pages.size(); ++index) {
        result.pages.emplace_back(pages.at(index));
    }
    result.failures = std::move(view_.failures());
    result.skipped = std::move(view_.skipped());
    result.startPageFailed = view_.startPageFailed();
    return result;
}

} // namespace lumeno

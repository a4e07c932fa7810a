#include "task_worker.h"

#include <utility>

namespace lumeno {

TaskWorker::TaskWorker(ScanRequest request, RunProgress& progress, SharedDownloads& downloads, PageRenderer* renderer)
    : request_(std::move(request))
    , report_(progress)
    , fetch_(downloads)
    , engine_(report_, fetch_) {
    engine_.setPageRenderer(renderer);
}

StartAddressResult TaskWorker::run(const std::string& startAddress, const std::atomic<bool>& stop) {
    StartAddressResult result;
    result.startAddress = startAddress;
    report_.beginTask(startAddress);
    request_.address = startAddress;
    // The scan command in its two halves: a whole press would leave no moment to pass on a stop that
    // came while the engine was idle between tasks, and was refused. The task always begins: this
    // thread alone starts the engine's tasks, and the last one has ended.
    engine_.beginTask(request_);
    if (stop) {
        engine_.requestStop();
    }
    engine_.finishTask();
    if (engine_.startPageHasNoSite()) {
        report_.keptNoAddress(engine_.startPageAddress());
    }
    // A stop that came after the task had ended costs a task scanned again on resuming, no more.
    result.complete = !stop;

    result.startPageAddress = engine_.startPageAddress();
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
    result.failures = std::move(report_.failures());
    result.skipped = std::move(report_.skipped());
    result.startPageFailed = report_.startPageFailed();
    result.dropped = engine_.droppedAddresses();
    return result;
}

} // namespace lumeno

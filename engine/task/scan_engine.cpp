#include "scan_engine.h"

#include "address_completion.h"

#include <exception>
#include <string>
#include <utility>

namespace lumeno {

ScanEngine::ScanEngine(ScanEvents& events, PageFetch& fetch)
    : events_(events)
    , fetch_(fetch) {}

void ScanEngine::toggleScan(const ScanRequest& request) {
    if (beginTask(request)) {
        finishTask();
    }
}

bool ScanEngine::beginTask(const ScanRequest& request) {
    const std::lock_guard lock(runStateMutex_);
    if (ctx_.runState != RunState::Idle) {
        if (ctx_.runState != RunState::Unwinding) {
            enterStopping();
        }
        return false;
    }
    request_ = request;
    ctx_.results.clear();
    pageLevels_.clear();
    events_.listsCleared();
    ctx_.mailCount = 0;
    ctx_.pageCount = 0;
    ctx_.stopRequested = false;
    ctx_.runState = RunState::Running;
    events_.runStateChanged(ctx_.runState);
    return true;
}

bool ScanEngine::requestStop() {
    {
        const std::lock_guard lock(runStateMutex_);
        if (ctx_.runState != RunState::Running && ctx_.runState != RunState::Stopping) {
            return false;
        }
        enterStopping();
    }
    fetch_.wake();
    return true;
}

void ScanEngine::enterStopping() {
    ctx_.runState = RunState::Stopping;
    events_.runStateChanged(ctx_.runState);
    ctx_.stopRequested = true;
}

void ScanEngine::requestCloseStop() {
    {
        const std::lock_guard lock(runStateMutex_);
        if (ctx_.runState == RunState::Running) {
            ctx_.runState = RunState::Stopping;
        }
        events_.closing();
        ctx_.stopRequested = true;
    }
    fetch_.wake();
}

RunState ScanEngine::runState() const {
    const std::lock_guard lock(runStateMutex_);
    return ctx_.runState;
}

bool ScanEngine::stopHonoured() {
    if (!ctx_.stopRequested.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::lock_guard lock(runStateMutex_);
    ctx_.runState = RunState::Unwinding;
    events_.runStateChanged(ctx_.runState);
    ctx_.stopRequested = false;
    return true;
}

bool ScanEngine::stopAskedFor() const {
    const std::lock_guard lock(runStateMutex_);
    return ctx_.runState == RunState::Stopping || ctx_.runState == RunState::Unwinding;
}

void ScanEngine::returnToIdle() {
    const std::lock_guard lock(runStateMutex_);
    ctx_.runState = RunState::Idle;
    events_.runStateChanged(ctx_.runState);
    ctx_.stopRequested = false;
}

void ScanEngine::finishTask() {
    try {
        if (fetchStartPage()) {
            events_.phase(TaskPhase::StartDownloaded);
            if (request_.mode == ScanMode::SubPages) {
                harvestLinks();
            } else {
                scanPageForAddresses(*ctx_.pageText, request_.marker, ctx_.currentAddress);
            }
        }
    } catch (const FetchCancelled&) {
        // The user stopped the task during the download; that is no failure to report.
    } catch (const std::exception& failure) {
        events_.startPageFailed(failureOf(failure));
    }
    returnToIdle();
}

// Completes the start address and downloads it. False when the task ends here with one of the two
// problems the user acknowledges.
bool ScanEngine::fetchStartPage() {
    ctx_.startPageAddress.clear();
    taskStarted_ = std::chrono::steady_clock::now();
    std::string address = request_.address;
    if (address.empty()) {
        events_.startProblem(StartProblem::EmptyAddress);
        return false;
    }
    // Each step of the completion is written back at once, so the user sees the address grow.
    for (auto complete : {withSchemePrefix, withTrailingSlash}) {
        std::string completed = complete(address);
        if (completed != address) {
            address = std::move(completed);
            events_.addressCompleted(address);
        }
    }

    events_.phase(TaskPhase::DownloadingStart);
    ctx_.currentAddress = withoutSpaces(address);
    startRequested_ = ctx_.currentAddress;
    ctx_.pageText = std::make_shared<const std::string>();
    FetchedPage page = fetch_.fetch(ctx_.currentAddress, ctx_.stopRequested);
    // After a redirect the page stands at another address, and its relative links are relative to that.
    ctx_.currentAddress = std::move(page.address);
    ctx_.startPageAddress = ctx_.currentAddress;
    ctx_.pageText = std::make_shared<const std::string>(std::move(page.text));
    events_.pageDownloaded(ctx_.pageText);
    if (ctx_.pageText->empty()) {
        events_.startProblem(StartProblem::EmptyPage);
        return false;
    }
    return true;
}

} // namespace lumeno

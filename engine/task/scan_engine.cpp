#include "scan_engine.h"

#include "address_completion.h"
#include "site_of.h"
#include "valid_address_filter.h"

#include <exception>
#include <string>
#include <utility>

namespace lumeno {

ScanEngine::ScanEngine(ScanEvents& events, PageFetch& fetch)
    : events_(events)
    , fetch_(fetch) {}

ScanEngine::~ScanEngine() = default;

bool ScanEngine::beginTask(const ScanRequest& request) {
    const std::lock_guard lock(runStateMutex_);
    if (runState_ != RunState::Idle) {
        if (runState_ != RunState::Unwinding) {
            enterStopping();
        }
        return false;
    }
    request_ = request;
    ctx_.results.clear();
    validAddresses_.reset();
    pageLevels_.clear();
    ctx_.startPageAddress.clear();
    events_.listsCleared();
    setRunState(RunState::Running);
    events_.runStateChanged(runState_);
    // On the pressing thread too, so that the front end has the start address as it is scanned
    // when the press returns.
    completeStartAddress();
    return true;
}

void ScanEngine::completeStartAddress() {
    // Each step is reported at once, so the user sees the address grow. An empty address stays
    // empty: the task asks for one.
    if (request_.address.empty()) {
        return;
    }
    for (auto complete : {withSchemePrefix, withTrailingSlash}) {
        std::string completed = complete(request_.address);
        if (completed != request_.address) {
            request_.address = std::move(completed);
            events_.addressCompleted(request_.address);
        }
    }
}

bool ScanEngine::requestStop() {
    {
        const std::lock_guard lock(runStateMutex_);
        if (runState_ != RunState::Running && runState_ != RunState::Stopping) {
            return false;
        }
        enterStopping();
    }
    fetch_.wake();
    return true;
}

void ScanEngine::setRunState(RunState state) {
    runState_ = state;
    stop_.set(state == RunState::Stopping || state == RunState::Unwinding);
}

void ScanEngine::enterStopping() {
    setRunState(RunState::Stopping);
    events_.runStateChanged(runState_);
}

void ScanEngine::requestCloseStop() {
    {
        const std::lock_guard lock(runStateMutex_);
        if (runState_ == RunState::Running) {
            setRunState(RunState::Stopping);
        }
        events_.closing();
    }
    fetch_.wake();
}

DroppedAddresses ScanEngine::droppedAddresses() const {
    return validAddresses_ ? validAddresses_->dropped() : DroppedAddresses{};
}

bool ScanEngine::startPageHasNoSite() const {
    return validAddresses_ && validAddresses_->keepsNoSite();
}

RunState ScanEngine::runState() const {
    const std::lock_guard lock(runStateMutex_);
    return runState_;
}

bool ScanEngine::stopHonoured() {
    if (!stop_.stands()) {
        return false;
    }
    const std::lock_guard lock(runStateMutex_);
    if (runState_ == RunState::Stopping) {
        setRunState(RunState::Unwinding);
        events_.runStateChanged(runState_);
    }
    return true;
}

void ScanEngine::returnToIdle() {
    const std::lock_guard lock(runStateMutex_);
    setRunState(RunState::Idle);
    events_.runStateChanged(runState_);
}

void ScanEngine::finishTask() {
    try {
        if (fetchStartPage()) {
            events_.phase(TaskPhase::StartDownloaded);
            if (request_.mode == ScanMode::CurrentPage) {
                scanPageForAddresses(*ctx_.pageText, request_.marker, ctx_.currentAddress);
            } else if (harvestLinks() && listSitemapPages()) {
                events_.phase(TaskPhase::CrawlStarting);
                crawlPages();
            }
        }
    } catch (const FetchCancelled&) {
        // The user stopped the task during the download; that is no failure to report.
    } catch (const std::exception& failure) {
        events_.startPageFailed(failureOf(failure));
    }
    returnToIdle();
}

// Downloads the start page. False when the task ends here with one of the two
// problems the user acknowledges.
bool ScanEngine::fetchStartPage() {
    taskStarted_ = std::chrono::steady_clock::now();
    if (request_.address.empty()) {
        events_.startProblem(StartProblem::EmptyAddress);
        return false;
    }
    events_.phase(TaskPhase::DownloadingStart);
    ctx_.currentAddress = withoutSpaces(request_.address);
    startRequested_ = ctx_.currentAddress;
    ctx_.pageText = std::make_shared<const std::string>();
    FetchedPage page = fetch_.fetch(ctx_.currentAddress, stop_.cancelFlag());
    // After a redirect the page stands at another address, and its relative links are relative to that.
    ctx_.currentAddress = std::move(page.address);
    ctx_.startPageAddress = ctx_.currentAddress;
    if (request_.validOnly || request_.sameSite) {
        validAddresses_ = std::make_unique<ValidAddressFilter>(
            request_.marker, request_.sameSite ? std::optional(siteOf(ctx_.startPageAddress)) : std::nullopt);
    }
    ctx_.pageText = std::make_shared<const std::string>(std::move(page.text));
    events_.pageDownloaded(ctx_.pageText);
    if (ctx_.pageText->empty()) {
        events_.startProblem(StartProblem::EmptyPage);
        return false;
    }
    return true;
}

} // namespace lumeno

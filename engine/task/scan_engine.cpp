#include "scan_engine.h"

#include "address_completion.h"
#include "scan_texts.h"
#include "shown_value.h"

#include <exception>
#include <string>
#include <utility>

namespace lumeno {

ScanEngine::ScanEngine(ScanView& view, PageFetch& fetch)
    : view_(view)
    , fetch_(fetch) {}

void ScanEngine::toggleScan() {
    if (beginTask()) {
        finishTask();
    }
}

bool ScanEngine::beginTask() {
    const std::lock_guard lock(runStateMutex_);
    if (ctx_.runState != RunState::Idle) {
        if (ctx_.runState != RunState::Unwinding) {
            enterStopping();
        }
        return false;
    }
    ctx_.results.clear();
    pageLevels_.clear();
    view_.clearList(ResultList::Pages);
    view_.clearList(ResultList::Mails);
    ctx_.mailCount = 0;
    ctx_.pageCount = 0;
    ctx_.stopRequested = false;
    ctx_.runState = RunState::Running;
    view_.setScanButtonCaption(scanButtonCaption(ctx_.runState));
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
    view_.setScanButtonCaption(scanButtonCaption(ctx_.runState));
    view_.setScanButtonEnabled(scanButtonEnabled(ctx_.runState));
    ctx_.stopRequested = true;
}

void ScanEngine::requestCloseStop() {
    {
        const std::lock_guard lock(runStateMutex_);
        if (ctx_.runState == RunState::Running) {
            ctx_.runState = RunState::Stopping;
        }
        // The caption is left as it is: the window is going away.
        view_.setScanButtonEnabled(false);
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
    view_.setScanButtonCaption(scanButtonCaption(ctx_.runState));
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
    view_.setScanButtonCaption(scanButtonCaption(ctx_.runState));
    view_.setScanButtonEnabled(scanButtonEnabled(ctx_.runState));
    ctx_.stopRequested = false;
}

void ScanEngine::finishTask() {
    try {
        if (fetchStartPage()) {
            view_.setStatus(texts::kDownloaded);
            if (view_.subPageMode()) {
                harvestLinks();
            } else {
                scanPageForAddresses(*ctx_.pageText, ctx_.currentAddress);
            }
        }
    } catch (const FetchCancelled&) {
        // The user stopped the task during the download; that is no failure to report.
    } catch (const std::exception& failure) {
        view_.setStatus(withText(texts::kFailurePrefix, failure.what()));
    }
    returnToIdle();
}

// Completes the start address and downloads it. False when the task ends here with one of the two
// messages.
bool ScanEngine::fetchStartPage() {
    std::string address = view_.addressText();
    if (address.empty()) {
        view_.showMessage(texts::kEmptyAddressPrompt, texts::kEmptyAddressTitle, MessageIcon::Error);
        return false;
    }
    // Each step of the completion is written back at once, so the user sees the address grow.
    for (auto complete : {withSchemePrefix, withTrailingSlash}) {
        std::string completed = complete(address);
        if (completed != address) {
            address = std::move(completed);
            view_.setAddressText(address);
        }
    }

    view_.setStatus(texts::kDownloadingStart);
    ctx_.currentAddress = withoutSpaces(address);
    startRequested_ = ctx_.currentAddress;
    ctx_.pageText = std::make_shared<const std::string>();
    FetchedPage page = fetch_.fetch(ctx_.currentAddress, ctx_.stopRequested);
    // After a redirect the page stands at another address, and its relative links are relative to that.
    ctx_.currentAddress = std::move(page.address);
    ctx_.pageText = std::make_shared<const std::string>(std::move(page.text));
    view_.setPageSource(ctx_.pageText);
    if (ctx_.pageText->empty()) {
        view_.showMessage(texts::kEmptyDownloadPrompt, texts::kEmptyDownloadTitle, MessageIcon::None);
        return false;
    }
    return true;
}

} // namespace lumeno

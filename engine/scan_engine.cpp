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

void ScanEngine::CmdScan_Click() {
    if (beginTask()) {
        finishTask();
    }
}

bool ScanEngine::beginTask() {
    const std::lock_guard lock(runStateMutex_);
    if (view_.cmdScanCaption() != texts::kCaptionStart) {
        enterStopping();
        return false;
    }
    view_.clearList(ResultList::Pages);
    view_.clearList(ResultList::Mails);
    ctx_.MailCount.assign(1, '0');
    ctx_.PageCount = 0;
    ctx_.StopFlag = false;
    view_.setCmdScanCaption(texts::kCaptionStop);
    return true;
}

bool ScanEngine::requestStop() {
    const std::lock_guard lock(runStateMutex_);
    if (view_.cmdScanCaption() == texts::kCaptionStart) {
        return false;
    }
    enterStopping();
    return true;
}

void ScanEngine::enterStopping() {
    view_.setCmdScanCaption(texts::kCaptionStopping);
    view_.setCmdScanEnabled(false);
    ctx_.StopFlag = true;
}

void ScanEngine::requestCloseStop() {
    const std::lock_guard lock(runStateMutex_);
    view_.setCmdScanEnabled(false);
    ctx_.StopFlag = true;
}

bool ScanEngine::stopHonoured() {
    if (!ctx_.StopFlag.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::lock_guard lock(runStateMutex_);
    view_.setCmdScanCaption(texts::kCaptionStart);
    ctx_.StopFlag = false;
    return true;
}

void ScanEngine::returnToIdle() {
    const std::lock_guard lock(runStateMutex_);
    view_.setCmdScanCaption(texts::kCaptionStart);
    view_.setCmdScanEnabled(true);
    ctx_.StopFlag = false;
}

void ScanEngine::finishTask() {
    try {
        if (fetchStartPage()) {
            view_.setStatus(texts::kDownloaded);
            if (view_.subPageMode()) {
                ScanOfSubPage();
            } else {
                ScanOfCurPage(*ctx_.PageHtml);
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
    ctx_.CurrentUrl = withoutSpaces(address);
    ctx_.PageHtml = std::make_shared<const std::string>();
    FetchedPage page = fetch_.fetch(ctx_.CurrentUrl, ctx_.StopFlag);
    // After a redirect the page stands at another address, and its relative links are relative to that.
    ctx_.CurrentUrl = std::move(page.address);
    ctx_.PageHtml = std::make_shared<const std::string>(std::move(page.text));
    view_.setPageSource(ctx_.PageHtml);
    if (ctx_.PageHtml->empty()) {
        view_.showMessage(texts::kEmptyDownloadPrompt, texts::kEmptyDownloadTitle, MessageIcon::None);
        return false;
    }
    return true;
}

} // namespace lumeno

#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lumeno {

// The two result lists: page addresses and e-mail addresses.
enum class ResultList { Pages, Mails };

enum class MessageIcon { None, Error };

// A downloaded page, shared read-only by the task that scans it and the box that shows it, so that
// a page of 64 MiB is held once.
using SharedPage = std::shared_ptr<const std::string>;

// The window as a scan task sees it. The engine writes what it decided and found; it reads back
// only what the user types: the address, the marker and the mode. The task calls it from its own
// thread; an implementation carries every write to its widgets in the order issued, and answers the
// reads without waiting for the user-interface thread.
class ScanView {
public:
    virtual ~ScanView() = default;

    // The scan button shows the engine's run state (see run_state.h).
    virtual void setScanButtonCaption(std::string_view caption) = 0;
    virtual void setScanButtonEnabled(bool enabled) = 0;

    virtual void setStatus(std::string_view text) = 0;
    virtual void setPageCounter(std::string_view text) = 0;
    virtual void setMailCounter(std::string_view text) = 0;

    // The result lists as the engine keeps them (scan_results.h): cleared when a task starts, then
    // appended to.
    virtual void clearList(ResultList list) = 0;
    virtual void appendPage(std::string_view address) = 0;
    // `foundOn`: the page the address was first found on.
    virtual void appendMail(std::string_view mail, std::string_view foundOn) = 0;

    virtual std::string addressText() const = 0;
    virtual void setAddressText(std::string_view text) = 0;
    virtual std::string markerText() const = 0;
    virtual void setPageSource(SharedPage page) = 0;
    // True when the sub-page mode is chosen, false for the current page alone.
    virtual bool subPageMode() const = 0;

    // A modal message with an OK button; returns when the user has dismissed it.
    virtual void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) = 0;
};

} // namespace lumeno

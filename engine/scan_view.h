#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lumeno {

// The two result lists: List1 holds page addresses, List2 e-mail addresses.
enum class ResultList { Pages, Mails };

enum class MessageIcon { None, Error };

// A downloaded page, shared read-only by the task that scans it and the box that shows it, so that
// a page of 64 MiB is held once.
using SharedPage = std::shared_ptr<const std::string>;

// The window as a scan task sees it: exactly the controls the task reads and writes, nothing more.
// The task calls it from its own thread; an implementation carries every write to its widgets in
// the order issued, and answers reads without waiting for the user-interface thread.
class ScanView {
public:
    virtual ~ScanView() = default;

    // CmdScan. Its caption and enabled state are the task's run state (see scan_engine.h).
    virtual std::string cmdScanCaption() const = 0;
    virtual void setCmdScanCaption(std::string_view caption) = 0;
    virtual bool cmdScanEnabled() const = 0;
    virtual void setCmdScanEnabled(bool enabled) = 0;

    virtual void setStatus(std::string_view text) = 0;      // LabelState
    virtual void setPageCounter(std::string_view text) = 0; // Label2
    virtual void setMailCounter(std::string_view text) = 0; // Label3

    // List1 and List2: the only store of results, and the sets duplicates are checked against.
    virtual void clearList(ResultList list) = 0;
    virtual void appendToList(ResultList list, std::string_view item) = 0;
    virtual std::size_t listCount(ResultList list) const = 0;
    virtual std::string listItem(ResultList list, std::size_t index) const = 0;
    // True when an item equal to `item` is in the list; a hash look-up, not a pass over the list.
    virtual bool listContains(ResultList list, std::string_view item) const = 0;

    virtual std::string addressText() const = 0; // Text1
    virtual void setAddressText(std::string_view text) = 0;
    virtual std::string markerText() const = 0;      // TextFlag
    virtual void setPageSource(SharedPage page) = 0; // TextTemp
    virtual bool subPageMode() const = 0;            // Option1 selected

    // A modal message with an OK button; returns when the user has dismissed it.
    virtual void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) = 0;
};

} // namespace lumeno

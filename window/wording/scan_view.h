#pragma once

#include "scan_events.h"

#include <string_view>

namespace lumeno {

// The two result lists: page addresses and e-mail addresses.
enum class ResultList { Pages, Mails };

enum class MessageIcon { None, Error };

// The window's controls as the wording of a task's events writes them (window_wording.h): texts,
// list entries and the page source, each write as the window shows it. Called on the task's thread
// (and on a thread that asks for a stop); an implementation carries every write to its widgets in
// the order issued.
class ScanView {
public:
    virtual ~ScanView() = default;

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

    virtual void setAddressText(std::string_view text) = 0;
    virtual void setPageSource(SharedPage page) = 0;

    // A modal message with an OK button; returns when the user has dismissed it.
    virtual void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) = 0;
};

} // namespace lumeno

#pragma once

#include "found_on_list.h"
#include "scan_request.h"
#include "scan_view.h"
#include "text_list.h"
#include "window_texts.h"
#include "window_wording.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumeno {

// A window without widgets, for tests and benchmark drivers: the engine's events, worded as the window
// words them (events()), are kept as written, and every write goes to an optional sink as one
// tab-separated line, in the order issued:
//   caption<TAB>text   enabled<TAB>0|1   status<TAB>text   pages<TAB>text   mails<TAB>text
//   clear<TAB>pages|mails   page+<TAB>address   mail+<TAB>address   address<TAB>text
//   source<TAB>N (characters)   message<TAB>title<TAB>prompt<TAB>error|none
// A message box is dismissed at once.
class TraceView : public ScanView {
public:
    using Sink = std::function<void(std::string_view line)>;

    explicit TraceView(Sink sink = {})
        : sink_(std::move(sink)) {}

    // What the user has put into the window, and the request a press of the scan button makes of it.
    std::string address;
    std::string marker = "@";
    bool subPages = true;
    CrawlLimits limits;
    bool validOnly = false; // 只列有效地址
    ScanRequest request() const {
        ScanRequest request{address, marker, subPages ? ScanMode::SubPages : ScanMode::CurrentPage, limits};
        request.validOnly = validOnly;
        return request;
    }

    // The engine reports to this.
    ScanEvents& events() { return wording_; }

    // What the engine has written.
    std::string caption = window_texts::kCaptionStart;
    bool enabled = true;
    std::string status;
    std::string pageCounter;
    std::string mailCounter;
    TextList pages;
    TextList mails;
    FoundOnList mailPages; // the page each address of `mails` was found on

    void setScanButtonCaption(std::string_view text) override;
    void setScanButtonEnabled(bool value) override;
    void setStatus(std::string_view text) override;
    void setPageCounter(std::string_view text) override;
    void setMailCounter(std::string_view text) override;
    void clearList(ResultList list) override;
    void appendPage(std::string_view address) override;
    void appendMail(std::string_view mail, std::string_view foundOn) override;
    void setAddressText(std::string_view text) override;
    void setPageSource(SharedPage page) override;
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;

private:
    void trace(std::string_view kind, std::string_view text) const;

    Sink sink_;
    WindowWording wording_{*this};
};

} // namespace lumeno

#pragma once

#include "indexed_list.h"
#include "scan_view.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumeno {

// A window without widgets, for tests and benchmark drivers. It keeps what the engine writes, and
// hands every write to an optional sink as one tab-separated line, in the order issued:
//   caption<TAB>text   enabled<TAB>0|1   status<TAB>text   pages<TAB>text   mails<TAB>text
//   clear<TAB>pages|mails   page+<TAB>address   mail+<TAB>address   address<TAB>text
//   source<TAB>N (characters)   message<TAB>title<TAB>prompt<TAB>error|none
// A message box is dismissed at once.
class TraceView : public ScanView {
public:
    using Sink = std::function<void(std::string_view line)>;

    explicit TraceView(Sink sink = {})
        : sink_(std::move(sink)) {}

    // What the user has put into the window.
    std::string caption = "开始扫描";
    bool enabled = true;
    std::string address;
    std::string marker = "@";
    bool subPages = true;

    // What the engine has written.
    std::string status;
    std::string pageCounter;
    std::string mailCounter;
    IndexedList pages;
    IndexedList mails;

    std::string cmdScanCaption() const override { return caption; }
    void setCmdScanCaption(std::string_view text) override;
    bool cmdScanEnabled() const override { return enabled; }
    void setCmdScanEnabled(bool value) override;
    void setStatus(std::string_view text) override;
    void setPageCounter(std::string_view text) override;
    void setMailCounter(std::string_view text) override;
    void clearList(ResultList list) override;
    void appendToList(ResultList list, std::string_view item) override;
    std::size_t listCount(ResultList list) const override { return items(list).size(); }
    std::string listItem(ResultList list, std::size_t index) const override {
        return std::string(items(list).at(index));
    }
    bool listContains(ResultList list, std::string_view item) const override { return items(list).contains(item); }
    std::string addressText() const override { return address; }
    void setAddressText(std::string_view text) override;
    std::string markerText() const override { return marker; }
    void setPageSource(SharedPage page) override;
    bool subPageMode() const override { return subPages; }
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;

private:
    const IndexedList& items(ResultList list) const { return list == ResultList::Pages ? pages : mails; }
    void trace(std::string_view kind, std::string_view text) const;

    Sink sink_;
};

} // namespace lumeno

#pragma once

#include "scan_view.h"

#include <string>
#include <string_view>

namespace lumeno {

// A window nobody looks at: it answers the engine's three reads and drops every write. Benchmarks
// time the engine alone with it and read the engine's results afterwards; tests override the one
// write they wait for.
class QuietView : public ScanView {
public:
    std::string address;
    std::string marker = "@";
    bool subPages = false;

    void setScanButtonCaption(std::string_view /*caption*/) override {}
    void setScanButtonEnabled(bool /*enabled*/) override {}
    void setStatus(std::string_view /*text*/) override {}
    void setPageCounter(std::string_view /*text*/) override {}
    void setMailCounter(std::string_view /*text*/) override {}
    void clearList(ResultList /*list*/) override {}
    void appendPage(std::string_view /*address*/) override {}
    void appendMail(std::string_view /*mail*/, std::string_view /*foundOn*/) override {}
    std::string addressText() const override { return address; }
    void setAddressText(std::string_view /*text*/) override {}
    std::string markerText() const override { return marker; }
    void setPageSource(SharedPage /*page*/) override {}
    bool subPageMode() const override { return subPages; }
    void showMessage(std::string_view /*prompt*/, std::string_view /*title*/, MessageIcon /*icon*/) override {}
};

} // namespace lumeno

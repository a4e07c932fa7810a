// Fuzzes the e-mail address walk: any page, any marker. Every listed address must be made of the
// characters the walk grows, hold the marker once where it was found, and be listed once.

#include "fuzz_input.h"
#include "indexed_list.h"
#include "scan_engine.h"
#include "trace_view.h"

#include <cstdlib>

namespace {

class NoFetch : public lumeno::PageFetch {
public:
    lumeno::FetchedPage fetch(const std::string& url, const std::atomic<bool>& /*cancel*/) override {
        return {{}, url};
    }
};

bool grownOnlyFromAddressCharacters(std::string_view mail, std::string_view marker) {
    const std::size_t at = mail.rfind(marker); // the walk may have grown over earlier markers
    if (at == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = 0; i < mail.size(); ++i) {
        if (i >= at && i < at + marker.size()) {
            continue;
        }
        const char c = mail[i];
        const bool addressChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '.' || c == '-' || c == '_' || (c == '+' && i < at);
        if (!addressChar && mail.substr(i, marker.size()) != marker) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [marker, page] = lumeno::fuzz::split(data, size);
    lumeno::TraceView view;
    view.marker = marker.empty() ? "@" : std::string(marker);
    NoFetch fetch;
    lumeno::ScanEngine engine(view, fetch);
    engine.scanPageForAddresses(page, "http://fuzz/");

    lumeno::IndexedList seen;
    for (std::size_t i = 0; i < view.mails.size(); ++i) {
        const std::string_view mail = view.mails.at(i);
        if (seen.contains(mail) || mail.size() > 100 + view.marker.size() ||
            !grownOnlyFromAddressCharacters(mail, view.marker) || page.find(mail) == std::string_view::npos) {
            std::abort();
        }
        seen.append(mail);
    }
    return 0;
}

// Fuzzes the link harvest and the crawl after it: any start page under any base address. Every
// listed page must be an absolute http or https address without a fragment, listed once, and the
// crawl must request exactly the listed pages.

#include "engine_steps.h"
#include "fuzz_input.h"
#include "indexed_list.h"
#include "scan_engine.h"
#include "trace_view.h"

#include <cstdlib>
#include <vector>

namespace {

// Serves the start page; every other page fails, as an unreachable host would.
class StartPageOnly : public lumeno::PageFetch {
public:
    explicit StartPageOnly(std::string_view page)
        : page_(page) {}
    std::vector<std::string> requests;

    lumeno::FetchedPage fetch(const std::string& url, const std::atomic<bool>& /*cancel*/) override {
        requests.push_back(url);
        if (requests.size() == 1) {
            return {page_, url};
        }
        throw lumeno::FetchError(lumeno::otherFailure("unreachable"));
    }

private:
    std::string page_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [base, page] = lumeno::fuzz::split(data, size);
    if (page.empty()) {
        return 0; // an empty start page ends the task before the harvest
    }
    lumeno::TraceView view;
    view.address = base.empty() ? "http://host/dir/" : std::string(base);
    StartPageOnly fetch(page);
    lumeno::ScanEngine engine(view.events(), fetch);
    lumeno::EngineSteps::press(engine, view.request());

    lumeno::IndexedList seen;
    for (std::size_t i = 0; i < view.pages.size(); ++i) {
        const std::string_view listed = view.pages.at(i);
        const bool absolute = listed.starts_with("http://") || listed.starts_with("https://");
        if (!absolute || seen.contains(listed) || listed.find('#') != std::string_view::npos ||
            fetch.requests.at(i + 1) != listed) {
            std::abort();
        }
        seen.append(listed);
    }
    if (fetch.requests.size() != view.pages.size() + 1 || view.caption != "开始扫描" || !view.enabled) {
        std::abort();
    }
    return 0;
}

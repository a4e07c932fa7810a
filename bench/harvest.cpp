// Runs the link harvest of sub-page mode over a file (UTF-8) as if it were the page at BASE, up to
// the hand-over to the crawl, and reports its speed, or with --list the pages it lists, one per
// line, in list order.
//
//   harvest [--list] --base BASE FILE

#include "engine_steps.h"
#include "offline.h"
#include "scan_engine.h"
#include "trace_view.h"
#include "window_texts.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// Serves the file as the start page; nothing else is ever asked for.
class FileAsStartPage : public lumeno::PageFetch {
public:
    explicit FileAsStartPage(std::string page)
        : page_(std::move(page)) {}
    lumeno::FetchedPage fetch(const std::string& url, const std::atomic<bool>& /*cancel*/) override {
        return {std::move(page_), url};
    }

private:
    std::string page_;
};

// Times the harvest by its status texts, and disables the button at the hand-over so that the
// crawl ends before its first download.
class HarvestTimer : public lumeno::TraceView {
public:
    Clock::time_point started;
    Clock::time_point handedOver;

    void setStatus(std::string_view text) override {
        TraceView::setStatus(text);
        if (text == lumeno::window_texts::kScanningSubPages) {
            started = Clock::now();
        } else if (text == lumeno::window_texts::kHandOverToCrawl) {
            handedOver = Clock::now();
            enabled = false;
        }
    }
};

int usage() {
    std::cerr << "usage: harvest [--list] --base BASE FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool list = false;
    std::string base;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (arg == "--base" && i + 1 < argc) {
            base = argv[++i];
        } else if (path.empty() && !arg.starts_with("--")) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty() || base.empty()) {
        return usage();
    }
    auto page = lumeno::bench::readWholeFile(path);
    if (!page) {
        std::cerr << "harvest: cannot read " << path << '\n';
        return 1;
    }
    const std::size_t bytes = page->size();
    FileAsStartPage fetch(std::move(*page));
    HarvestTimer view;
    view.address = base;
    lumeno::ScanEngine engine(view.events(), fetch);
    lumeno::EngineSteps::press(engine, view.request());

    if (list) {
        std::string out;
        for (std::size_t i = 0; i < view.pages.size(); ++i) {
            out.append(view.pages.at(i)).push_back('\n');
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    const std::chrono::duration<double> seconds = view.handedOver - view.started;
    std::printf("%zu bytes, %zu pages, %.4f s, %.1f MB/s\n", bytes, view.pages.size(), seconds.count(),
                static_cast<double>(bytes) / 1e6 / seconds.count());
    return 0;
}

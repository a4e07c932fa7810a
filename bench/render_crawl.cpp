// Crawls a site as the command line does (its depth and page cap) with the real download, with or
// without running the pages' scripts in the helper, and prints what it cost: the whole time, pages
// and addresses, and with --scripts the pages rendered, the helper's start-up and its peak memory.
//
//   render_crawl [--scripts] [--depth N] [--max-pages N] ADDRESS
//
// The helper is the one beside this program's build tree's programs (LUMENO_RENDER_HELPER).

#include "curl_fetch.h"
#include "engine_steps.h"
#include "helper_renderer.h"
#include "quiet_events.h"
#include "scan_engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    lumeno::ScanRequest request;
    request.limits.depth = 2;
    request.limits.maxPages = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--scripts") {
            request.runScripts = true;
        } else if (arg == "--depth" && i + 1 < argc) {
            request.limits.depth = std::atoi(argv[++i]);
        } else if (arg == "--max-pages" && i + 1 < argc) {
            request.limits.maxPages = static_cast<std::size_t>(std::atol(argv[++i]));
        } else if (request.address.empty() && !arg.starts_with("--")) {
            request.address = arg;
        } else {
            std::fputs("usage: render_crawl [--scripts] [--depth N] [--max-pages N] ADDRESS\n", stderr);
            return 2;
        }
    }
    lumeno::QuietEvents events;
    lumeno::CurlFetch fetch;
    lumeno::HelperRenderer renderer(LUMENO_RENDER_HELPER);
    lumeno::ScanEngine engine(events, fetch);
    engine.setPageRenderer(&renderer);
    const auto started = std::chrono::steady_clock::now();
    lumeno::EngineSteps::press(engine, request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const lumeno::RenderCounts counts = renderer.counts();
    std::printf("pages %zu addresses %zu seconds %.2f rendered %llu over_limit %llu helper_starts %llu "
                "start_up_ms %lld helper_peak_mib %.0f\n",
                engine.results().pages().size(), engine.results().mails().size(), seconds,
                static_cast<unsigned long long>(counts.rendered), static_cast<unsigned long long>(counts.overLimit),
                static_cast<unsigned long long>(counts.helperStarts),
                static_cast<long long>(counts.startUpTime.count()), static_cast<double>(counts.peakBytes) / (1 << 20));
    return 0;
}

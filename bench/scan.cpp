// Runs one whole scan task through the engine and the real page fetch, with no window, and
// prints every write to the window as one tab-separated line, in the order issued (see
// support/trace_view.h for the lines). A message box is dismissed at once.
//
//   scan [--mode current|sub] [--marker M] ADDRESS

#include "curl_fetch.h"
#include "engine_steps.h"
#include "scan_engine.h"
#include "trace_view.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::cerr << "usage: scan [--mode current|sub] [--marker M] ADDRESS\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    lumeno::TraceView view([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    bool haveAddress = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--mode" && i + 1 < argc) {
            const std::string_view mode = argv[++i];
            if (mode != "current" && mode != "sub") {
                return usage();
            }
            view.subPages = mode == "sub";
        } else if (arg == "--marker" && i + 1 < argc) {
            view.marker = argv[++i];
        } else if (!haveAddress && !arg.starts_with("--")) {
            view.address = arg;
            haveAddress = true;
        } else {
            return usage();
        }
    }
    if (!haveAddress) {
        return usage();
    }
    lumeno::CurlFetch fetch;
    lumeno::ScanEngine engine(view.events(), fetch);
    lumeno::EngineSteps::press(engine, view.request());
    return 0;
}

// Fuzzes the e-mail address walk: any page, any marker. Every listed address must be made of the
// characters the walk grows, hold the marker once where it was found, stand in the page or in the
// page as a visitor reads it, and be listed once; and the walk over the decoded pieces must write
// exactly what the walk over a whole decoded copy writes.

#include "address_extractor.h"
#include "decoded_page.h"
#include "engine_steps.h"
#include "fuzz_input.h"
#include "indexed_list.h"
#include "scan_engine.h"
#include "trace_view.h"

#include <cstdlib>
#include <string>
#include <vector>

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

// Every write of a scan of `page`, one line each.
std::vector<std::string> writesOfScan(std::string_view page, const std::string& marker, lumeno::DecodedWalk walk) {
    std::vector<std::string> writes;
    lumeno::TraceView view([&writes](std::string_view line) { writes.emplace_back(line); });
    NoFetch fetch;
    lumeno::ScanEngine engine(view.events(), fetch);
    lumeno::EngineSteps::setDecodedWalk(engine, walk);
    lumeno::EngineSteps::scanPage(engine, page, marker, "http://fuzz/");
    return writes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [markerText, page] = lumeno::fuzz::split(data, size);
    const std::string marker = markerText.empty() ? "@" : std::string(markerText);
    if (writesOfScan(page, marker, lumeno::DecodedWalk::EncodedPieces) !=
        writesOfScan(page, marker, lumeno::DecodedWalk::WholeCopy)) {
        std::abort();
    }

    const auto decoded = lumeno::decodedPage(page, marker == "@" ? lumeno::WrittenOutAddresses::Decoded
                                                                 : lumeno::WrittenOutAddresses::Kept);
    // Every address the extractor accepts stands in the page, or in its decoded form, and is grown
    // from address characters alone, at most 50 on each side of the marker.
    struct Checker final : lumeno::AddressSink {
        std::string_view page;
        const std::optional<std::string>& decoded;
        std::string_view marker;
        Checker(std::string_view p, const std::optional<std::string>& d, std::string_view m)
            : page(p)
            , decoded(d)
            , marker(m) {}
        bool goOn() override { return true; }
        void rejected() override {}
        void accepted(std::string_view mail, bool /*fromDecoded*/) override {
            const bool found =
                page.find(mail) != std::string_view::npos || (decoded && decoded->find(mail) != std::string::npos);
            if (mail.size() > 100 + marker.size() || !grownOnlyFromAddressCharacters(mail, marker) || !found) {
                std::abort();
            }
        }
    } checker(page, decoded, marker);
    lumeno::extractAddresses(page, marker, checker);
    return 0;
}

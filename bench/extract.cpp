// Runs the address walk over a file (UTF-8) and reports its speed, or with --list the addresses
// it finds, one per line, in list order. --whole-copy walks a whole decoded copy of the page for
// its encoded addresses instead of its decoded pieces, as the program did before. --valid-only
// reads each address whole and judges it as a scan of valid addresses alone does
// (valid_address_filter.h), and keeps those that pass; the time reported includes the judgement.
//
//   extract [--list] [--whole-copy] [--valid-only] [--marker M] FILE

#include "address_extractor.h"
#include "mapped_file.h"
#include "scan_results.h"
#include "valid_address_filter.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The address list as a task keeps it: each address once, with the page it was first found on;
// with a filter, the valid ones alone, read whole.
class Listing final : public lumeno::AddressSink {
public:
    Listing(std::string_view page, std::optional<lumeno::ValidAddressFilter> filter)
        : page_(page)
        , filter_(std::move(filter)) {}
    lumeno::ScanResults results;

    bool goOn() override { return true; }
    void accepted(std::string_view mail, bool /*decoded*/) override { results.addMail(mail, page_); }
    void rejected() override {}
    void comingSoon(std::string_view mail) override { results.prefetchMail(mail); }
    void markerAt(std::string_view text, std::size_t at, bool /*decoded*/) override {
        const auto admitted = filter_->admitAround(text, at);
        if (admitted && admitted->admission == lumeno::Admission::Listed) {
            results.addMail(admitted->address, page_);
        }
    }

private:
    std::string_view page_;
    std::optional<lumeno::ValidAddressFilter> filter_;
};

int usage() {
    std::cerr << "usage: extract [--list] [--whole-copy] [--valid-only] [--marker M] FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool list = false;
    bool wholeCopy = false;
    bool validOnly = false;
    std::string marker = "@";
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (arg == "--whole-copy") {
            wholeCopy = true;
        } else if (arg == "--valid-only") {
            validOnly = true;
        } else if (arg == "--marker" && i + 1 < argc) {
            marker = argv[++i];
        } else if (path.empty() && !arg.starts_with("--")) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) {
        return usage();
    }
    const lumeno::bench::MappedFile file(path);
    if (!file.ok()) {
        std::cerr << "extract: cannot read " << path << '\n';
        return 1;
    }
    const std::string_view page = file.text();

    Listing listing(path, validOnly ? std::optional<lumeno::ValidAddressFilter>(marker) : std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    lumeno::extractAddresses(page, marker, listing,
                             wholeCopy ? lumeno::DecodedWalk::WholeCopy : lumeno::DecodedWalk::EncodedPieces,
                             validOnly ? lumeno::AddressReading::Whole : lumeno::AddressReading::Walk);
    const lumeno::IndexedList& mails = listing.results.mails();
    const std::size_t listed = mails.size();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    if (list) {
        // Written out a small chunk at a time: the list itself is the only whole copy.
        constexpr std::size_t kChunk = std::size_t{64} * 1024;
        std::string chunk;
        chunk.reserve(kChunk + 256);
        for (std::size_t i = 0; i < mails.size(); ++i) {
            chunk.append(mails.at(i)).push_back('\n');
            if (chunk.size() >= kChunk || i + 1 == mails.size()) {
                std::fwrite(chunk.data(), 1, chunk.size(), stdout);
                chunk.clear();
            }
        }
        return 0;
    }
    const double megabytes = static_cast<double>(page.size()) / 1e6;
    std::printf("%zu bytes, %zu addresses, %.4f s, %.1f MB/s\n", page.size(), listed, seconds.count(),
                megabytes / seconds.count());
    return 0;
}

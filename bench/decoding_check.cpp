// Checks the walk over the decoded pieces of a page against the walk over a whole decoded copy of
// it, on any file (real HTML above all), and times both.
//
//   decoding_check [--marker M] FILE...
//
// Each file is scanned both ways; every event of the walk (addresses, counts, phases) must
// be the same in the same order. Prints one line per file and exits 1 when any differs.

#include "engine_steps.h"
#include "mapped_file.h"
#include "offline.h"
#include "quiet_events.h"
#include "scan_engine.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Drops the events as QuietEvents does but folds those of the walk, in order, into one hash.
class HashingEvents : public lumeno::QuietEvents {
public:
    std::uint64_t hash = 14695981039346656037ULL;
    std::size_t writes = 0;

    void phase(lumeno::TaskPhase phase) override { fold('s', std::to_string(static_cast<int>(phase))); }
    void addressFound(std::string_view mail, std::string_view foundOn, std::int64_t found) override {
        fold('m', mail);
        fold('f', foundOn);
        fold('c', std::to_string(found));
    }
    void addressFoundAgain(std::string_view mail, std::int64_t found) override {
        fold('d', mail);
        fold('c', std::to_string(found));
    }
    void candidateRejected(std::int64_t found) override { fold('c', std::to_string(found)); }

private:
    void fold(char kind, std::string_view text) {
        ++writes;
        hash = (hash ^ static_cast<unsigned char>(kind)) * 1099511628211ULL;
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
    }
};

struct Outcome {
    std::uint64_t hash = 0;
    std::size_t writes = 0;
    std::size_t addresses = 0;
    double seconds = 0;
};

Outcome scan(std::string_view page, const std::string& marker, lumeno::DecodedWalk walk) {
    HashingEvents events;
    lumeno::bench::NoFetch fetch;
    lumeno::ScanEngine engine(events, fetch);
    lumeno::EngineSteps::setDecodedWalk(engine, walk);
    const auto start = std::chrono::steady_clock::now();
    lumeno::EngineSteps::scanPage(engine, page, marker, "file");
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return {events.hash, events.writes, engine.results().mails().size(), seconds.count()};
}

} // namespace

int main(int argc, char** argv) {
    std::string marker = "@";
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--marker" && i + 1 < argc) {
            marker = argv[++i];
        } else if (!arg.starts_with("--")) {
            paths.emplace_back(arg);
        } else {
            paths.clear();
            break;
        }
    }
    if (paths.empty()) {
        std::cerr << "usage: decoding_check [--marker M] FILE...\n";
        return 2;
    }
    int status = 0;
    for (const std::string& path : paths) {
        const lumeno::bench::MappedFile file(path);
        if (!file.ok()) {
            std::cerr << "decoding_check: cannot read " << path << '\n';
            return 1;
        }
        const Outcome pieces = scan(file.text(), marker, lumeno::DecodedWalk::EncodedPieces);
        const Outcome whole = scan(file.text(), marker, lumeno::DecodedWalk::WholeCopy);
        const bool same = pieces.hash == whole.hash && pieces.writes == whole.writes;
        std::printf("%s: %s, %zu bytes, %zu addresses, %zu writes; pieces %.4f s, whole copy %.4f s\n",
                    same ? "same" : "DIFFERENT", path.c_str(), file.text().size(), pieces.addresses, pieces.writes,
                    pieces.seconds, whole.seconds);
        if (!same) {
            status = 1;
        }
    }
    return status;
}

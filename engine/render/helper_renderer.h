#pragma once

#include "helper_process.h"
#include "page_renderer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace lumeno {

// The limits of a page's scripts.
struct RenderLimits {
    // From the page handed over to its document read back. A page's own scripts finish in tens of
    // milliseconds, and five seconds leave a slow machine (or one busy with a crawl beside it) room
    // many times over; an endless loop costs a crawl these five seconds and a fresh helper, no more.
    std::chrono::milliseconds perPage{5000};
    // A fresh helper's start, until its browser engine is ready (about 0.7 s here, many times that
    // on a loaded machine or its first run from a cold disk).
    std::chrono::milliseconds startUp{20000};
    // The memory of the helper and every browser process it started together. The script heap is
    // capped at a quarter of it inside the helper, so a memory bomb of script objects ends there; one
    // of buffers or of the document the engine watches for, and ends the helper.
    std::uint64_t memoryBytes = std::uint64_t{1} << 30;
    // Script files downloaded for one page at most.
    std::size_t maxScriptFiles = 32;
};

// What became of the renderings so far, for the front ends and the benchmarks.
struct RenderCounts {
    std::uint64_t rendered = 0;               // pages whose document came back
    std::uint64_t overLimit = 0;              // pages that hit the time or memory limit (the helper replaced)
    std::uint64_t helperStarts = 0;           // helpers started
    std::chrono::milliseconds startUpTime{0}; // of the helpers that became ready, from start to ready
    std::uint64_t peakBytes = 0;              // the most the helper's processes held, as last looked at
};

// The PageRenderer of the programs: the page's scripts are run by lumeno-mailscan-render (Qt
// WebEngine, render_helper/), started when the first page with a script comes and kept for the next;
// one page at a time, so that several tasks share it. A helper that overruns its page's limits, dies
// or breaks the words is ended, and the next page starts a fresh one.
class HelperRenderer final : public PageRenderer {
public:
    explicit HelperRenderer(std::string helperProgram, RenderLimits limits = {});
    ~HelperRenderer() override;

    std::optional<std::string> render(std::string_view page, const std::string& address, PageFetch& fetch,
                                      const std::atomic<bool>& cancel) override;

    RenderCounts counts() const;

private:
    std::optional<std::string> renderHandedOver(const std::string& request, const std::atomic<bool>& cancel);
    // Starts a helper and waits for its browser engine; false when it did not start. The caller holds
    // the lock.
    bool startHelper(const std::atomic<bool>& cancel);

    const std::string program_;
    const RenderLimits limits_;
    mutable std::mutex mutex_; // one page at a time; guards what follows
    std::unique_ptr<HelperProcess> helper_;
    RenderCounts counts_;
};

// Where the programs find the helper: beside themselves, as installed and as built.
std::string renderHelperBesideProgram();

} // namespace lumeno

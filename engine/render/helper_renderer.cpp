#include "helper_renderer.h"

#include "render_frames.h"
#include "script_files.h"

#include <algorithm>
#include <array>
#include <climits>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace lumeno {
namespace {

// A larger page is walked as its bytes stand: the browser engine takes about two seconds to lay out
// a page of one megabyte here (the Rust documentation's Vec), and beyond this one its layout alone
// would outlast the time limit.
constexpr std::size_t kMaxPageBytes = std::size_t{4} << 20;

} // namespace

HelperRenderer::HelperRenderer(std::string helperProgram, RenderLimits limits)
    : program_(std::move(helperProgram))
    , limits_(limits) {}

HelperRenderer::~HelperRenderer() = default;

std::optional<std::string> HelperRenderer::render(std::string_view page, const std::string& address, PageFetch& fetch,
                                                  const std::atomic<bool>& cancel) {
    if (page.size() > kMaxPageBytes || !hasScriptElement(page)) {
        return std::nullopt;
    }
    std::vector<std::string> scripts;
    for (const std::string& file : sameSiteScripts(page, address, limits_.maxScriptFiles)) {
        try {
            FetchedPage script = fetch.fetch(file, cancel);
            // A redirect to another site is no file of this one.
            if (onSameSite(script.address, address)) {
                scripts.push_back(file);
                scripts.push_back(std::move(script.text));
            }
        } catch (const FetchError&) {
            // The page runs without it, as a browser would.
        }
    }
    std::vector<std::string_view> fields{address, page};
    fields.insert(fields.end(), scripts.begin(), scripts.end());
    return renderHandedOver(render_frames::message(fields), cancel);
}

std::optional<std::string> HelperRenderer::renderHandedOver(const std::string& request,
                                                            const std::atomic<bool>& cancel) {
    const std::lock_guard lock(mutex_);
    if (cancel) {
        throw FetchCancelled();
    }
    if (!helper_ && !startHelper(cancel)) {
        return std::nullopt;
    }
    bool overMemory = false;
    std::vector<std::string> reply;
    const auto deadline = std::chrono::steady_clock::now() + limits_.perPage;
    const HelperProcess::Outcome outcome = helper_->exchange(request, reply, deadline, [&] {
        const std::uint64_t held = helper_->groupResidentBytes();
        counts_.peakBytes = std::max(counts_.peakBytes, held);
        overMemory = held > limits_.memoryBytes;
        return cancel || overMemory;
    });
    if (outcome == HelperProcess::Outcome::Replied && reply.size() == 2) {
        if (reply[0] == render_frames::kDocument) {
            ++counts_.rendered;
            return std::move(reply[1]);
        }
        if (reply[0] == render_frames::kEnded) {
            ++counts_.overLimit; // the renderer ended (its heap's cap), the helper goes on
            return std::nullopt;
        }
    }
    helper_.reset();
    if (outcome == HelperProcess::Outcome::GaveUp && !overMemory) {
        throw FetchCancelled();
    }
    if (outcome != HelperProcess::Outcome::Broken || overMemory) {
        ++counts_.overLimit;
    }
    return std::nullopt;
}

bool HelperRenderer::startHelper(const std::atomic<bool>& cancel) {
    const auto started = std::chrono::steady_clock::now();
    try {
        // The script heap's cap, in MiB, for the helper to hand the browser engine.
        helper_ = std::make_unique<HelperProcess>(program_,
                                                  std::vector<std::string>{std::to_string(limits_.memoryBytes >> 22)});
    } catch (const std::system_error&) {
        return false; // no helper (the front ends check for it before they offer the choice)
    }
    ++counts_.helperStarts;
    std::vector<std::string> ready;
    const HelperProcess::Outcome outcome =
        helper_->exchange({}, ready, started + limits_.startUp, [&] { return cancel.load(); });
    if (outcome == HelperProcess::Outcome::Replied && ready.size() == 1 && ready[0] == render_frames::kReady) {
        counts_.startUpTime +=
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        return true;
    }
    helper_.reset();
    if (outcome == HelperProcess::Outcome::GaveUp) {
        throw FetchCancelled();
    }
    return false; // the browser engine did not start: the page is walked as its bytes stand
}

RenderCounts HelperRenderer::counts() const {
    const std::lock_guard lock(mutex_);
    return counts_;
}

std::string renderHelperBesideProgram() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return "lumeno-mailscan-render";
    }
    std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + "lumeno-mailscan-render";
}

} // namespace lumeno

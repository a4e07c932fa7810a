/*
 * Lets several threads scan start addresses at once while the results leave in input order. Each
 * worker takes an address and its number from the source under sourceMutex_, runs the task with no
 * lock held, and files the result in finished_ under that number. The thread in run() waits for
 * number delivered_, hands that result over and counts on. Both sides sleep on changed_, so a
 * change to what they wait for must be followed by a notify.
 */
#include "start_address_runs.h"

#include "task_worker.h"

#include <thread>

namespace lumeno {
namespace {

// The memory of a failure list: its array and its texts.
std::size_t failureBytes(const std::vector<PageFailure>& failures) {
    std::size_t bytes = failures.capacity() * sizeof(PageFailure);
    for (const PageFailure& failure : failures) {
        bytes += failure.page.capacity() + failure.kind.capacity() + failure.message.capacity();
    }
    return bytes;
}

// The memory a result waiting for its turn holds: its texts, their arrays, its place among the others.
std::size_t heldBytes(const StartAddressResult& result) {
    // A map's node: its links and colour beside the key and the value.
    constexpr std::size_t kNode = 4 * sizeof(void*) + sizeof(std::size_t);
    std::size_t bytes = kNode + sizeof result + result.startAddress.capacity();
    bytes += result.addresses.capacity() * sizeof(FoundAddress);
    for (const FoundAddress& found : result.addresses) {
        bytes += found.address.capacity() + found.page.capacity();
    }
    bytes += result.pages.capacity() * sizeof(std::string);
    for (const std::string& page : result.pages) {
        bytes += page.capacity();
    }
    return bytes + failureBytes(result.failures) + failureBytes(result.skipped);
}

} // namespace

StartAddressRuns::StartAddressRuns(const RunSettings& settings, RunProgress& progress)
    : progress_(progress)
    , downloads_(settings.fetch, settings.width)
    , heldCap_(settings.heldResultsCap) {
    if (!settings.renderHelper.empty()) {
        renderer_ = std::make_unique<HelperRenderer>(settings.renderHelper);
    }
    ScanRequest request;
    request.marker = settings.marker;
    request.mode = settings.subPageMode ? ScanMode::SubPages : ScanMode::CurrentPage;
    request.limits = settings.crawlLimits;
    request.validOnly = settings.validOnly;
    request.sameSite = settings.sameSite;
    request.runScripts = renderer_ != nullptr;
    for (int job = 0; job < settings.jobs; ++job) {
        workers_.push_back(std::make_unique<TaskWorker>(request, progress_, downloads_, renderer_.get()));
    }
}

// Defined here, where TaskWorker is complete: the header only declares it, and unique_ptr must
// delete it.
StartAddressRuns::~StartAddressRuns() = default;

// For one call per object: inputEnded_ and stop_ are never reset, so the workers of a second call
// would return at once.
void StartAddressRuns::run(StartAddressSource& source, const Deliver& deliver) {
    source_ = &source;
    workersLeft_ = workers_.size();
    std::vector<std::thread> threads;
    threads.reserve(workers_.size());
    for (const auto& worker : workers_) {
        threads.emplace_back([this, &worker, &source] {
            work(*worker, source);
            const std::lock_guard<std::mutex> held(mutex_);
            --workersLeft_;
            changed_.notify_all();
        });
    }
    {
        std::unique_lock<std::mutex> held(mutex_);
        for (;;) {
            changed_.wait(held, [&] { return finished_.contains(delivered_) || workersLeft_ == 0; });
            const auto next = finished_.find(delivered_);
            // The numbers have no gaps and a worker files its result before it ends, so with no
            // worker left a missing number means that nothing is waiting.
            if (next == finished_.end()) {
                break; // every worker has ended, and every result was handed over
            }
            StartAddressResult result = std::move(next->second.result);
            heldBytes_ -= next->second.bytes;
            finished_.erase(next);
            ++delivered_;
            changed_.notify_all();
            // Unlocked, so that workers can file their results while a slow deliver runs.
            held.unlock();
            deliver(std::move(result));
            held.lock();
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    source_ = nullptr;
}

void StartAddressRuns::work(TaskWorker& worker, StartAddressSource& source) {
    for (;;) {
        {
            std::unique_lock<std::mutex> held(mutex_);
            // The cap is looked at only before a task begins. A task already running files its
            // result even past it, so the earliest one, which the others wait for, can still
            // finish and free the room.
            changed_.wait(held, [&] { return stop_ || inputEnded_ || heldBytes_ < heldCap_; });
            if (stop_ || inputEnded_) {
                return;
            }
        }
        std::optional<std::string> address;
        std::size_t position = 0;
        {
            // next() may wait for input, so it runs outside mutex_ and delivery goes on meanwhile.
            // Numbering under the same lock keeps the numbers in input order.
            const std::lock_guard<std::mutex> reading(sourceMutex_);
            if (!stop_) {
                address = source.next();
            }
            if (address) {
                position = numbered_++;
            }
        }
        if (!address) {
            const std::lock_guard<std::mutex> held(mutex_);
            inputEnded_ = true;
            changed_.notify_all();
            return;
        }
        StartAddressResult result = worker.run(*address, stop_);
        progress_.startAddressDone();
        const std::lock_guard<std::mutex> held(mutex_);
        // Measured before the move empties the result.
        const std::size_t bytes = heldBytes(result);
        heldBytes_ += bytes;
        finished_.emplace(position, Held{std::move(result), bytes});
        changed_.notify_all();
    }
}

void StartAddressRuns::requestStop() {
    // Before the engines are asked: a task that begins after the request looks here.
    stop_ = true;
    if (StartAddressSource* source = source_.load()) {
        source->stop();
    }
    for (const auto& worker : workers_) {
        worker->requestStop();
    }
    // A worker may have found stop_ unset and not be asleep yet; taking the mutex first waits
    // until it is, so that it does not miss the notify.
    const std::lock_guard<std::mutex> held(mutex_);
    changed_.notify_all();
}

} // namespace lumeno

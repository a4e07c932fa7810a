#pragma once

#include "address_extractor.h"
#include "dropped_addresses.h"
#include "page_fetch.h"
#include "page_renderer.h"
#include "run_state.h"
#include "scan_context.h"
#include "scan_events.h"
#include "scan_request.h"
#include "task_stop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

class ValidAddressFilter;
struct SitemapContents;

// Runs scan tasks with a page fetch, one task at a time, reports what they do as events and keeps
// what they find.
//
// The engine owns the run state (run_state.h) and changes it only under its lock, so that a stop
// arriving from the user-interface thread can never interleave with the task's own transitions.
// Each change is reported as it is made; nothing is read back from the front end. The stop the
// task's loops and downloads watch (task_stop.h) follows the run state and nothing else.
//
// A task begins in beginTask() on the pressing thread and goes on in finishTask(), on that thread or
// one of its own. While it runs, only requestStop(), requestCloseStop(), beginTask() (as a stop) and
// runState() may be called, from any thread.
class ScanEngine {
public:
    ScanEngine(ScanEvents& events, PageFetch& fetch);
    ~ScanEngine();
    ScanEngine(const ScanEngine&) = delete;
    ScanEngine& operator=(const ScanEngine&) = delete;

    // The scan command in two halves. beginTask() is the decision and the task's first step, taken
    // at once on the pressing thread: when no task runs it takes `request`, clears the lists, enters
    // Running, completes the start address (each step reported with addressCompleted(), so the
    // front end has the address as it is scanned when the press returns) and returns true, and the caller then runs
    // finishTask(), the rest of the task, on the task's thread. Otherwise it asks the running task to stop (nothing,
    // while the task unwinds) and returns false.
    bool beginTask(const ScanRequest& request);
    void finishTask();

    // The stop half of the scan command alone. Returns false, and changes nothing, unless a task is
    // running or already stopping.
    bool requestStop();

    // The front end is closing: reports it and asks the task to stop, which also cancels the
    // downloads in flight.
    void requestCloseStop();

    RunState runState() const;

    // What the last task found, and where its start page was served from (empty when it never
    // arrived). Read them only while no task runs.
    const ScanResults& results() const { return ctx_.results; }
    // Of a task asked for valid addresses alone: what the judgement left out (zero otherwise).
    DroppedAddresses droppedAddresses() const;
    // Of a task asked for the start page's site alone: its host has no site (an IP address,
    // "localhost"), so the task kept no address.
    bool startPageHasNoSite() const;

    // What runs a page's scripts for a request that asks for it; none: such a request walks the
    // pages' own bytes alone. Set while no task runs; the renderer outlives the engine's tasks.
    void setPageRenderer(PageRenderer* renderer) { renderer_ = renderer; }
    const std::string& startPageAddress() const { return ctx_.startPageAddress; }

private:
    // The steps tests, benchmarks and fuzzers take on their own (support/engine_steps.h).
    friend struct EngineSteps;

    // The task's first step: the request's address completed as address_completion.h says.
    void completeStartAddress();
    bool fetchStartPage();
    // Sub-page mode: lists every distinct page the start page links to, resolved against where it
    // was served from (or its <base href>). False when it honoured a stop.
    bool harvestLinks();
    // From two levels deep: lists the pages of the start site's sitemaps behind the start page's
    // links, as pages of the first level (sitemap_pages.cpp). False when it honoured a stop.
    bool listSitemapPages();
    // Reports what went wrong in reading the sitemap at `address`: nothing for a file no one
    // `named` that is no sitemap.
    void reportSitemapReading(const std::string& address, bool named, const SitemapContents& contents);
    // Downloads every listed page in list order and scans each for addresses; beyond one level, lists
    // the links of the crawled pages as the crawl limits say.
    void crawlPages();
    // Finds the e-mail addresses around `marker` in `text`, the page at `pageAddress`, and appends
    // the new ones to the address list, each with the page it was found on.
    // False when a stop ended the walk.
    bool scanPageForAddresses(std::string_view text, std::string_view marker, std::string_view pageAddress);

    // The counts the events carry: those of the result lists.
    std::int64_t pagesListed() const { return static_cast<std::int64_t>(ctx_.results.pages().size()); }
    std::int64_t addressesFound() const { return static_cast<std::int64_t>(ctx_.results.mails().size()); }

    // The caller holds the run-state lock. The stop follows the state; the event is the caller's.
    void setRunState(RunState state);
    // Running or Stopping → Stopping, reported. The caller holds the run-state lock.
    void enterStopping();
    void returnToIdle();
    // A check point of the harvest and analysis loops: true when a stop stands, which the first
    // check point to see it honours (Stopping → Unwinding); the caller leaves its procedure.
    bool stopHonoured();
    // Whether the task's time budget (CrawlLimits::siteTime) is spent.
    bool siteTimeSpent() const;
    class ListingSink;
    // The document `text`'s scripts leave, walked for addresses the page's own bytes did not show;
    // false when it honoured a stop.
    bool scanRenderedPage(std::string_view text, std::string_view marker, std::string_view pageAddress);
    // Calls `onLink` with every page the `href=` values of `text`, the page served from
    // `pageAddress`, resolve to (against its <base href> if it has one); false when it honoured a stop.
    bool forEachLink(std::string_view text, const std::string& pageAddress,
                     const std::function<void(const std::string&)>& onLink);
    // Lists `page` at `level` if the crawl follows it there: a page of the start page's host other
    // than the start page.
    void listPageOfStartHost(const std::string& page, int level);
    // Lists `page` unless it is listed already (then the counter says so), or the list is full.
    void listPage(const std::string& page);
    // The links of a crawled page at `level`, served from `servedFrom`, that the crawl follows: those
    // on the start page's host, new to the list. False when it honoured a stop.
    bool listDeeperLinks(std::string_view text, const std::string& servedFrom, int level);

    ScanEvents& events_;
    PageFetch& fetch_;
    ScanContext ctx_;
    // The running task's request, taken whole when it began, its address completed.
    ScanRequest request_;
    // Of the task's crawl beyond one level: the start page as requested and as served, never listed
    // again, its host, and the level of every listed page.
    std::string startRequested_;
    std::string startServed_;
    std::string startHost_;
    std::vector<int> pageLevels_;
    std::chrono::steady_clock::time_point taskStarted_; // for CrawlLimits::siteTime
    DecodedWalk decodedWalk_ = DecodedWalk::EncodedPieces;
    // Of a task asked for valid addresses alone, from its start page's arrival on: the judgement
    // every address found passes, which remembers what it left out.
    std::unique_ptr<ValidAddressFilter> validAddresses_;
    // Guarded by the run-state lock; stop_ is written with it.
    RunState runState_ = RunState::Idle;
    TaskStop stop_;
    PageRenderer* renderer_ = nullptr;
    // Lock order: taken first; under it only the front end's own lock, in the events of the run
    // state. Never held while the fetch is called: a stop leaves it before it wakes the fetch, so
    // that it waits for no download.
    mutable std::mutex runStateMutex_;
};

} // namespace lumeno

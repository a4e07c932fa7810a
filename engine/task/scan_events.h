#pragma once

#include "fetch_failure.h"
#include "run_state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumeno {

// A downloaded page, shared read-only by the task that scans it and whoever shows it, so that a
// page of 64 MiB is held once.
using SharedPage = std::shared_ptr<const std::string>;

// The steps of a task a front end may show as they begin or end.
enum class TaskPhase {
    DownloadingStart, // the start page is being downloaded
    StartDownloaded,  // it arrived and is about to be read
    Analysing,        // a page's addresses are being looked for
    AnalysisDone,     // a page's addresses have all been looked for
    ListingLinks,     // the start page's links are being listed (sub pages)
    CrawlStarting,    // the list is complete and the crawl begins
    CrawlFinished,    // the crawl has ended, at its last page or at a stop
};

// Why a task ends before its start page is scanned, in a way the user is asked to acknowledge.
enum class StartProblem {
    EmptyAddress, // no start address was given
    EmptyPage,    // the start page arrived without a byte
};

// What a scan task reports, as it happens and in that order, with the values that go with it and
// never a text: each front end words the events in its own language (the window in its fixed
// Chinese texts, the command line in the user's). Counts are those of the task so far.
//
// The task calls it from its own thread; its first step (listsCleared(), the Running state and
// addressCompleted()) comes from the thread that began it, and runStateChanged() and closing() also
// from the thread that asks for a stop, all under the engine's run-state lock, so an implementation
// must not call back into the engine from them.
class ScanEvents {
public:
    virtual ~ScanEvents() = default;

    // The run state changed (run_state.h).
    virtual void runStateChanged(RunState state) = 0;
    // The front end is going away; the task is asked to stop and nothing may be started.
    virtual void closing() = 0;
    // A task started: the result lists were emptied.
    virtual void listsCleared() = 0;

    virtual void phase(TaskPhase phase) = 0;
    // The start address grew by one completion step (a scheme, a final "/"); the last one reported is
    // the start address as the task scans it (spaces aside, which the download leaves out).
    virtual void addressCompleted(std::string_view address) = 0;
    // The page about to be scanned, or an empty one when a crawled page brought nothing.
    virtual void pageDownloaded(SharedPage page) = 0;
    // Returns when the front end has shown the problem; the task then ends.
    virtual void startProblem(StartProblem problem) = 0;
    // The start page failed to download (or to be read); the task ends.
    virtual void startPageFailed(const FetchFailure& failure) = 0;

    // The link list: a page new to it, one listed already, one left out because the list is full.
    virtual void pageListed(std::string_view page, std::int64_t pagesListed) = 0;
    virtual void pageListedAgain(std::string_view page, std::int64_t pagesListed) = 0;
    virtual void pageLeftOut(std::int64_t pagesListed) = 0;

    // The address walk, once for every marker it grows into a candidate: an address new to the list
    // (with the page it was found on), one listed already, a candidate that is no address.
    virtual void addressFound(std::string_view mail, std::string_view page, std::int64_t addressesFound) = 0;
    virtual void addressFoundAgain(std::string_view mail, std::int64_t addressesFound) = 0;
    virtual void candidateRejected(std::int64_t addressesFound) = 0;

    // The crawl reaches the page `page`, `percentDone` of the list done before it.
    virtual void crawlProgress(std::int64_t percentDone, std::string_view page) = 0;
    // A crawled page failed, arrived without a byte, or could not be analysed to its end (Other, in
    // the words of what failed); the crawl goes on.
    virtual void pageFailed(std::string_view page, const FetchFailure& failure) = 0;
    // A page the crawl did not request: the site's robots.txt forbids it, or could not be read.
    virtual void pageSkipped(std::string_view page, const FetchFailure& reason) = 0;
};

} // namespace lumeno

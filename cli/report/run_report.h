#pragma once

#include "found_on_list.h"
#include "indexed_list.h"

#include <string>
#include <vector>

namespace lumeno {

// A page that could not be downloaded, and why.
struct PageFailure {
    std::string page;
    std::string error;
};

// What a run over its start addresses found, each address and page once over the whole run.
struct RunReport {
    IndexedList addresses;
    FoundOnList addressPages; // the page each address of `addresses` was first found on
    IndexedList pages;        // the pages the tasks listed
    std::vector<PageFailure> failures;
    std::vector<PageFailure> skipped; // pages not requested, robots.txt forbidding them; `error` says so
    bool startPageFailed = false;
    bool interrupted = false; // Ctrl+C: later start addresses were not scanned
};

} // namespace lumeno

#pragma once

#include "dropped_addresses.h"
#include "indexed_list.h"

#include <optional>
#include <string>
#include <vector>

namespace lumeno {

// A page that could not be downloaded (or was not requested), and why: the failure's kind as a
// program reads it ("connect", "http-status", "robots", ...), the HTTP status where there is one (else
// 0), and a message in English.
struct PageFailure {
    std::string page;
    std::string kind;
    long status = 0;
    std::string message;
};

// An address and the page it was first found on.
struct FoundAddress {
    std::string address;
    std::string page;
};

// What the task of one start address found, in the order it found it, each address and page once.
struct StartAddressResult {
    std::string startAddress; // as the user gave it
    std::vector<FoundAddress> addresses;
    std::vector<std::string> pages; // the pages the task listed
    std::vector<PageFailure> failures;
    std::vector<PageFailure> skipped; // pages not requested, robots.txt forbidding them
    bool startPageFailed = false;
    bool complete = true;         // false when a stop cut the task short: what it found so far
    std::string startPageAddress; // where the start page was served from (after redirects); empty if not
    DroppedAddresses dropped;     // under --valid-only: what the task's judgement left out
    // Under --valid-only: all the addresses of this start address left out, those listed for an
    // earlier start address included.
    std::optional<DroppedAddresses> leftOut;
};

// What a run over its start addresses found, each address and page once over the whole run: the
// single JSON document's content (its addresses' pages are written as they come).
struct RunReport {
    IndexedList addresses;
    IndexedList pages; // the pages the tasks listed
    std::vector<PageFailure> failures;
    std::vector<PageFailure> skipped;  // pages not requested, robots.txt forbidding them
    std::vector<std::string> cutShort; // start addresses a stop cut short
    std::vector<std::string> repeated; // start addresses listed again, as given
    bool interrupted = false;          // the run was stopped: later start addresses were not scanned
    // Under --valid-only or --same-site: the addresses found and left out, by why.
    std::optional<DroppedAddresses> dropped;
};

} // namespace lumeno

#pragma once

#include <map>
#include <string>

namespace lumeno {

// How many time-outs in a row give a host up for the rest of the run: crawlers call it the most
// errors a host may have. Each time-out costs up to the page's time limit, and a host that has let
// three pages in a row run out of time will let the rest do the same; one page that ends any other
// way in between (a page, an error status, a refusal) starts the count afresh, so a host merely slow
// on a few pages is kept.
inline constexpr int kMaxHostTimeOuts = 3;

// The origins (originOf()) of a run that keep timing out, counted as their downloads end, whichever
// task made them: one given up stays given up for every start address of the run, its pages
// already waiting for their turn included.
class HostTimeOuts {
public:
    // Every origin is tried afresh: a new task of a fetch that serves one task at a time.
    void forgetAll() { inARow_.clear(); }
    // A download of `host` has ended, for taking too long or otherwise.
    void ended(const std::string& host, bool timedOut) {
        if (!timedOut) {
            // A host given up stays given up: its pages after that were never asked for.
            if (const auto found = inARow_.find(host); found != inARow_.end() && found->second < kMaxHostTimeOuts) {
                inARow_.erase(found);
            }
            return;
        }
        ++inARow_[host];
    }
    bool givenUp(const std::string& host) const {
        const auto found = inARow_.find(host);
        return found != inARow_.end() && found->second >= kMaxHostTimeOuts;
    }

private:
    std::map<std::string, int> inARow_;
};

} // namespace lumeno

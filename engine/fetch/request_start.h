#pragma once

#include "host_pacer.h"
#include "transfer_loop.h"

#include <cstddef>
#include <string>

namespace lumeno {

// The one way a request goes out, for a page the user named, a page of a crawl and a robots.txt
// alike: within the loop's limits, in its host's turn, on a download from the loop's pool, handed to
// the loop. Used under the loop's lock, beside the loop rather than in it: the loop knows nothing
// of paces.
class RequestStart {
public:
    RequestStart(TransferLoop& loop, HostPacer& pacer)
        : loop_(loop)
        , pacer_(pacer) {}

    struct Attempt {
        DownloadLease download; // started; none when the request may not start yet
        // When it has not started: the moment its host's pace lets it, or the far future while the
        // limits hold it back (it may start when a request ends, and a turn already past would make
        // a wait for it a spin).
        HostPacer::Clock::time_point retryAt = HostPacer::Clock::time_point::max();
    };

    // Starts the request for `address`, on `origin` (originOf), if it may start now. With
    // `skipNonPages` a response announced as no page is abandoned after its headers; with
    // `fileBytes`, it is a file read as bytes up to that cap (PageDownload::begin).
    TransferLoop& loop() { return loop_; }

    Attempt tryStart(const TransferLoop::Lock& held, const std::string& address, const std::string& origin,
                     bool skipNonPages, std::size_t fileBytes = 0);

private:
    TransferLoop& loop_;
    HostPacer& pacer_;
};

} // namespace lumeno

#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace lumeno {

// A download that failed; what() is the one-line description the user is shown.
class FetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A download given up because its caller asked to stop. Not a failure: nothing is shown for it.
class FetchCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "download cancelled"; }
};

// Downloads one page. Synchronous: returns when the whole page has arrived.
class PageFetch {
public:
    virtual ~PageFetch() = default;

    // Returns the page at `url` as UTF-8 text (empty when the server sent an empty page). Throws
    // FetchError on failure, and FetchCancelled soon after `cancel` becomes true, which another
    // thread may set at any time (also before the call).
    virtual std::string OpenURL(const std::string& url, const std::atomic<bool>& cancel) = 0;
};

} // namespace lumeno

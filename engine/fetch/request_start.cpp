/*
 * Starts a request only when the loop's limits and then the host's pace both allow it; a refusal
 * leaves the pool and the pace untouched.
 */
#include "request_start.h"

namespace lumeno {

RequestStart::Attempt RequestStart::tryStart(const TransferLoop::Lock& held, const std::string& address,
                                             const std::string& origin, bool skipNonPages, std::size_t fileBytes) {
    if (!loop_.mayStart(held, origin)) {
        return {};
    }
    const auto now = HostPacer::Clock::now();
    if (!pacer_.ready(origin, now)) {
        return {{}, pacer_.readyAt(origin)};
    }
    Attempt attempt;
    attempt.download = loop_.lease(held);
    attempt.download->begin(address, skipNonPages, fileBytes);
    loop_.start(held, *attempt.download, origin);
    // Recorded last, so an exception from the steps above uses up no turn.
    pacer_.started(origin, now);
    return attempt;
}

} // namespace lumeno

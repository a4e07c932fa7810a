#pragma once

#include "curl_handles.h"
#include "curl_string_list.h"
#include "fetch_options.h"
#include "idna_address.h"
#include "page_fetch.h"
#include "page_transfer.h"
#include "stall_watch.h"

#include <array>
#include <optional>
#include <string>

namespace lumeno {

// One easy handle with every rule a download follows (http and https only, redirects included, at
// most 10; the connect time-out; the size cap; the stall rule), reused for page after page. A
// TransferLoop runs it; this class says what became of it.
//
// While it runs, libcurl's callbacks fill its transfer on the loop's owner thread, without the
// loop's lock; only that thread reads the transfer then (the stall rule), and it publishes under
// the lock what others may read meanwhile: finished() and bodyBytes(). The rest
// (takePage(), responseStatus()) is read once it has finished, when libcurl no longer holds it.
class PageDownload {
public:
    explicit PageDownload(const FetchOptions& options);
    PageDownload(const PageDownload&) = delete;
    PageDownload& operator=(const PageDownload&) = delete;
    PageDownload(PageDownload&&) = delete;
    PageDownload& operator=(PageDownload&&) = delete;
    ~PageDownload() = default;

    // Prepares the download of `address`. With `skipNonPages` a response announced as an image, an
    // archive or the like is abandoned after its headers (see isNotAPage). With `fileBytes` other
    // than zero it is a file read as bytes up to that cap (takeFile()), not a page.
    void begin(const std::string& address, bool skipNonPages, std::size_t fileBytes = 0);

    const curl::Easy& easy() const { return easy_; }
    // Bytes of the page held as of the loop's last round: what a crawl counts against its buffer
    // bound. Under the loop's lock.
    std::size_t bodyBytes() const { return publishedBodyBytes_; }

    // The loop's owner, under the loop's lock, after a round of libcurl's work: whether the stall
    // rule ends the download, and else what the others may read of it.
    bool stalled(StallWatch::Clock::time_point now) { return stallWatch_.stalled(now, transfer_.receivedBytes()); }
    void publishProgress() { publishedBodyBytes_ = transfer_.bodyBytes(); }
    // The owner again, under the lock, once the download has left the multi handle: libcurl ended
    // the transfer with `result`, or the loop ended it for a stall.
    void markFinished(CURLcode result);
    // The owner, under the lock: libcurl refused the transfer (`libraryMessage`), which never started.
    void markUnstarted(const std::string& libraryMessage);
    void markStalled() {
        publishProgress();
        finished_ = true;
        stalledOut_ = true;
    }
    // Under the loop's lock.
    bool finished() const { return finished_; }
    // Under the loop's lock, once finished: it ended for taking too long (its time limit, its
    // connection's, or the stall rule), which says nothing of the page and much of its host.
    bool timedOut() const { return stalledOut_ || result_ == CURLE_OPERATION_TIMEDOUT; }

    // Once finished: the page, or nothing when it was abandoned as no page. Throws FetchError with
    // the one-line description of a failure.
    std::optional<FetchedPage> takePage();
    // Once finished, of a file begun with a cap: its bytes as they came, and whether the cap cut
    // them. Throws as takePage() does.
    CrawledPage takeFile();
    // Once finished: the status of the final response; 0 when none came.
    long responseStatus() const { return easy_.info<long>(CURLINFO_RESPONSE_CODE); }

private:
    bool fileCut() const { return fileBytes_ > 0 && transfer_.capReached(); }
    // CURLOPT_OPENSOCKETFUNCTION: the connection's address is judged before its socket exists.
    static curl_socket_t openSocket(void* self, curlsocktype purpose, curl_sockaddr* address) noexcept;

    const FetchOptions& options_;
    // Before the easy handle, which reads them at every transfer and so must go first.
    curl::StringList resolve_;
    curl::StringList headers_;
    curl::Easy easy_;
    PageTransfer transfer_;
    StallWatch stallWatch_;
    std::string address_;
    std::optional<IdnaAddress> requested_;
    std::optional<FetchFailure> addressFailure_; // a host IDNA refused: the download fails with this
    std::string refusedAddress_;                 // an address mayConnectTo refused, the first of this download
    bool skipNonPages_ = false;
    std::size_t fileBytes_ = 0;
    std::size_t publishedBodyBytes_ = 0;
    bool finished_ = false;
    bool stalledOut_ = false;
    // When begin() was called, before libcurl saw the download: a time-out this long after it is
    // the page's time limit (worded with the limit), a sooner one its connection's (libcurl's words).
    StallWatch::Clock::time_point begunAt_;
    bool pageTimeLimitReached_ = false;
    CURLcode result_ = CURLE_OK;
    // The CA certificate file https sites are checked against, named when it is missing.
    std::string caFile_;
    // libcurl writes the detail of a failure here; it must stay at one address while the handle lives.
    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
};

} // namespace lumeno

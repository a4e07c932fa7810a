#include "curl_fetch.h"

#include "fetch_failures.h"
#include "page_decoding.h"
#include "page_transfer.h"
#include "stall_watch.h"

namespace lumeno {

namespace {

// How long one wait for network activity may last. A cancel is seen at the latest after this, and
// the caller is promised an answer within half a second.
constexpr int kPollIntervalMs = 100;

constexpr const char* kWebProtocols = "http,https";
constexpr long kMaxRedirects = 10;
constexpr const char* kUserAgent = "lumeno-mailscan/1.0";

} // namespace

CurlFetch::CurlFetch(FetchOptions options)
    : options_(options) {
    // Pages decide where redirects lead: only the web protocols, so that no page can make the tool
    // read a local file or speak another protocol.
    easy_.setOption(CURLOPT_PROTOCOLS_STR, kWebProtocols);
    easy_.setOption(CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    easy_.setOption(CURLOPT_FOLLOWLOCATION, 1L);
    easy_.setOption(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Downloads run on a worker thread; signals belong to the process.
    easy_.setOption(CURLOPT_NOSIGNAL, 1L);
    // A cancel during a slow name lookup must not wait for the lookup: the lookup thread is left to
    // finish and clean up on its own.
    easy_.setOption(CURLOPT_QUICK_EXIT, 1L);
    // Empty: offer every content encoding this libcurl can decode.
    easy_.setOption(CURLOPT_ACCEPT_ENCODING, "");
    easy_.setOption(CURLOPT_USERAGENT, kUserAgent);
    easy_.setOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    // Refuses at once a page whose announced length is over the cap; a compressed or unannounced
    // body is counted in the write callback instead.
    easy_.setOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxPageBytes));
    if (options_.caFile.empty()) {
        // libcurl's built-in default, kept so that a failure can name the file in use.
        const auto* builtIn = easy_.info<const char*>(CURLINFO_CAINFO);
        options_.caFile = builtIn != nullptr ? builtIn : "";
    } else {
        easy_.setOption(CURLOPT_CAINFO, options_.caFile.c_str());
    }
    easy_.setOption(CURLOPT_ERRORBUFFER, errorBuffer_.data());
    easy_.setOption(CURLOPT_WRITEFUNCTION, &PageTransfer::onBody);
    easy_.setOption(CURLOPT_HEADERFUNCTION, &PageTransfer::onHeader);
}

FetchedPage CurlFetch::fetch(const std::string& address, const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    PageTransfer transfer(options_.maxPageBytes);
    easy_.setOption(CURLOPT_URL, address.c_str());
    easy_.setOption(CURLOPT_WRITEDATA, &transfer);
    easy_.setOption(CURLOPT_HEADERDATA, &transfer);

    const CURLcode result = runTransfer(transfer, cancel);
    transfer.rethrowCallbackFailure();
    if (transfer.capReached() || result == CURLE_FILESIZE_EXCEEDED) {
        throw FetchError(describeCapReached(options_.maxPageBytes));
    }
    if (result != CURLE_OK) {
        throw FetchError(describeCurlFailure(result, errorBuffer_.data(), options_.caFile));
    }
    const auto status = easy_.info<long>(CURLINFO_RESPONSE_CODE);
    if (status >= 400) {
        throw FetchError(describeHttpStatus(status, transfer.reasonPhrase()));
    }
    const auto* contentType = easy_.info<const char*>(CURLINFO_CONTENT_TYPE);
    const auto* servedFrom = easy_.info<const char*>(CURLINFO_EFFECTIVE_URL);
    return {decodePage(transfer.takeBody(), contentType != nullptr ? contentType : ""),
            servedFrom != nullptr ? servedFrom : address};
}

// The transfer runs in short rounds of the multi interface rather than in curl_easy_perform, whose
// progress callback may wait a second between calls: between rounds the cancel flag and the stall
// rule are checked.
CURLcode CurlFetch::runTransfer(const PageTransfer& transfer, const std::atomic<bool>& cancel) {
    const curl::Attachment attachment(multi_, easy_);
    // The stall rule judges the moment a round began, after that round has read every byte that had
    // arrived by then: a thread that was slow to run must not take the bytes it had yet to read for
    // bytes the server never sent.
    auto roundStart = StallWatch::Clock::now();
    StallWatch stallWatch(options_.stallTime, options_.stallMinBytes, roundStart);
    while (multi_.perform() > 0) {
        if (cancel) {
            throw FetchCancelled();
        }
        if (stallWatch.stalled(roundStart, transfer.receivedBytes())) {
            throw FetchError(describeStall(options_));
        }
        multi_.poll(kPollIntervalMs);
        roundStart = StallWatch::Clock::now();
    }
    return multi_.finishedResult();
}

} // namespace lumeno

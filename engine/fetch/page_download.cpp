#include "page_download.h"

#include "fetch_failures.h"
#include "not_a_page.h"
#include "page_decoding.h"
#include "public_address.h"

#include <sys/socket.h>

namespace lumeno {

namespace {

constexpr const char* kWebProtocols = "http,https";
constexpr long kMaxRedirects = 10;
// The tool and its version, so a site's owner can tell who asks; LUMENO_VERSION is project()'s.
constexpr const char* kUserAgent = "lumeno-mailscan/" LUMENO_VERSION;

} // namespace

PageDownload::PageDownload(const FetchOptions& options)
    : options_(options)
    , resolve_(options.resolve)
    , headers_(options.headers)
    , transfer_(easy_, options.maxPageBytes, false)
    , stallWatch_(options.stallTime, options.stallMinBytes, StallWatch::Clock::now()) {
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
    easy_.setOption(CURLOPT_USERAGENT, options_.userAgent.empty() ? kUserAgent : options_.userAgent.c_str());
    easy_.setOption(CURLOPT_HTTPHEADER, headers_.get());
    easy_.setOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    easy_.setOption(CURLOPT_TIMEOUT_MS, static_cast<long>(options_.pageTimeout.count()));
    if (options_.mayConnectTo) {
        easy_.setOption(CURLOPT_OPENSOCKETFUNCTION, &PageDownload::openSocket);
        easy_.setOption(CURLOPT_OPENSOCKETDATA, this);
    }
    if (options_.caFile.empty()) {
        // libcurl's built-in default, kept so that a failure can name the file in use.
        const auto* builtIn = easy_.info<const char*>(CURLINFO_CAINFO);
        caFile_ = builtIn != nullptr ? builtIn : "";
    } else {
        caFile_ = options_.caFile;
        easy_.setOption(CURLOPT_CAINFO, caFile_.c_str());
    }
    // The CA store is the file alone: Debian's libcurl also looks in the folder /etc/ssl/certs
    // by default, which would trust the system's CAs beside --cacert's, and keeps libcurl from
    // caching the store (it caches one read from a file only), so that every https connection read
    // and parsed the whole bundle again. Debian's bundle holds the certificates of that folder.
    easy_.setOption(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    // A wide run meets each host once or a few times: its name is looked up once for the whole run
    // (the multi handle's cache, kept for its life; libcurl's threaded resolver looks up off the
    // loop's thread), and the CA store is read once, not at every connection.
    easy_.setOption(CURLOPT_DNS_CACHE_TIMEOUT, -1L);
    easy_.setOption(CURLOPT_CA_CACHE_TIMEOUT, -1L);
    easy_.setOption(CURLOPT_ERRORBUFFER, errorBuffer_.data());
    easy_.setOption(CURLOPT_WRITEFUNCTION, &PageTransfer::onBody);
    easy_.setOption(CURLOPT_HEADERFUNCTION, &PageTransfer::onHeader);
    easy_.setOption(CURLOPT_WRITEDATA, &transfer_);
    easy_.setOption(CURLOPT_HEADERDATA, &transfer_);
    // The loop finds the download a finished transfer belongs to.
    easy_.setOption(CURLOPT_PRIVATE, this);
    easy_.setOption(CURLOPT_RESOLVE, resolve_.get());
}

void PageDownload::begin(const std::string& address, bool skipNonPages, std::size_t fileBytes) {
    address_ = address;
    requested_.reset();
    addressFailure_.reset();
    refusedAddress_.clear();
    try {
        requested_.emplace(address);
    } catch (const FetchError& failure) {
        addressFailure_ = failure.failure();
    }
    // An address IDNA refused still goes to libcurl, which fails it at once; takePage() then says why.
    easy_.setOption(CURLOPT_URL, requested_ ? requested_->requested().c_str() : address.c_str());
    skipNonPages_ = skipNonPages;
    fileBytes_ = fileBytes;
    transfer_ = fileBytes > 0 ? PageTransfer(easy_, fileBytes, false, true)
                              : PageTransfer(easy_, options_.maxPageBytes, skipNonPages);
    begunAt_ = StallWatch::Clock::now();
    stallWatch_ = StallWatch(options_.stallTime, options_.stallMinBytes, begunAt_);
    publishedBodyBytes_ = 0;
    finished_ = false;
    stalledOut_ = false;
    pageTimeLimitReached_ = false;
    result_ = CURLE_OK;
}

void PageDownload::markFinished(CURLcode result) {
    publishProgress();
    finished_ = true;
    result_ = result;
    // libcurl counts whole milliseconds and ends a transfer up to one of them before its limit.
    constexpr std::chrono::milliseconds kLibcurlRounding{2};
    pageTimeLimitReached_ = result == CURLE_OPERATION_TIMEDOUT && options_.pageTimeout.count() > 0 &&
                            StallWatch::Clock::now() - begunAt_ + kLibcurlRounding >= options_.pageTimeout;
}

void PageDownload::markUnstarted(const std::string& libraryMessage) {
    addressFailure_ = otherFailure(libraryMessage);
    finished_ = true;
}

CrawledPage PageDownload::takeFile() {
    CrawledPage file;
    file.cut = fileCut();
    file.page = takePage().value_or(FetchedPage{});
    return file;
}

std::optional<FetchedPage> PageDownload::takePage() {
    if (addressFailure_) {
        throw FetchError(*addressFailure_);
    }
    if (transfer_.skippedAsNotAPage()) {
        return std::nullopt;
    }
    if (stalledOut_) {
        throw FetchError(stallFailure(options_));
    }
    if (pageTimeLimitReached_) {
        throw FetchError(pageTimeLimitFailure(options_));
    }
    transfer_.rethrowCallbackFailure();
    // A file read up to its cap was ended there on purpose: that is its end, not a failure.
    if (!fileCut()) {
        if (transfer_.capReached()) {
            throw FetchError(capReached(options_.maxPageBytes));
        }
        if (result_ != CURLE_OK && !refusedAddress_.empty()) {
            throw FetchError(refusedAddress(refusedAddress_));
        }
        if (result_ != CURLE_OK) {
            throw FetchError(curlFailure(result_, errorBuffer_.data(), caFile_));
        }
    }
    const auto status = easy_.info<long>(CURLINFO_RESPONSE_CODE);
    if (status >= 400) {
        throw FetchError(httpStatusFailure(status, transfer_.reasonPhrase()));
    }
    const auto* contentType = easy_.info<const char*>(CURLINFO_CONTENT_TYPE);
    // A response with no body never reached the check after its headers.
    if (skipNonPages_ && contentType != nullptr && isNotAPage(contentType)) {
        return std::nullopt;
    }
    const auto* servedFrom = easy_.info<const char*>(CURLINFO_EFFECTIVE_URL);
    FetchedPage page{transfer_.takeBody(),
                     servedFrom != nullptr && requested_ ? requested_->servedFrom(servedFrom) : address_};
    // A file is handed over as its bytes came; a page as UTF-8 text.
    if (fileBytes_ == 0) {
        page.text = decodePage(std::move(page.text), contentType != nullptr ? contentType : "");
    }
    return page;
}

curl_socket_t PageDownload::openSocket(void* self, curlsocktype purpose, curl_sockaddr* address) noexcept {
    auto& download = *static_cast<PageDownload*>(self);
    try {
        if (purpose != CURLSOCKTYPE_IPCXN || !download.options_.mayConnectTo(address->addr)) {
            if (download.refusedAddress_.empty()) {
                download.refusedAddress_ = addressText(address->addr);
            }
            return CURL_SOCKET_BAD;
        }
    } catch (...) {
        return CURL_SOCKET_BAD; // a judge that fails lets nothing through
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

} // namespace lumeno

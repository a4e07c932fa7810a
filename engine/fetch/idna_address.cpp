#include "idna_address.h"

#include "ascii.h"
#include "curl_url.h"
#include "idna_domain.h"
#include "page_fetch.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace lumeno {
namespace {

using curlu::Url;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

Url parsed(const std::string& address) {
    Url url(curl_url());
    if (url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        url.reset();
    }
    return url;
}

// `url` with `host` in place of its own; nullopt when libcurl refuses it.
std::optional<std::string> withHost(const Url& url, const std::string& host) {
    if (curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    return curlu::get(url, CURLUPART_URL);
}

// The conversion libcurl makes when it can: IDNA 2008 (UTS #46 non-transitional), and for a name
// that disallows, the transitional processing.
std::string idnaForm(const std::string& host) {
    IdnaConversion conversion = idnaConversionOf(host);
    if (!conversion.form) {
        FetchFailure failure;
        failure.kind = FailureKind::HostName;
        failure.detail = host;
        failure.libraryMessage = std::move(conversion.refusal);
        throw FetchError(std::move(failure));
    }
    return std::move(*conversion.form);
}

} // namespace

IdnaAddress::IdnaAddress(const std::string& address)
    : requested_(address) {
    if (isAscii(address)) {
        return;
    }
    const Url url = parsed(address);
    std::optional<std::string> host = url ? curlu::get(url, CURLUPART_HOST) : std::nullopt;
    if (!host || isAscii(*host)) {
        return; // only the path or the query is beyond ASCII, which libcurl sends as it is
    }
    std::string idnaHost = idnaForm(*host);
    if (std::optional<std::string> converted = withHost(url, idnaHost)) {
        requested_ = std::move(*converted);
        writtenHost_ = std::move(*host);
        idnaHost_ = std::move(idnaHost);
    }
}

std::string IdnaAddress::servedFrom(const std::string& effective) const {
    if (writtenHost_.empty()) {
        return effective;
    }
    const Url url = parsed(effective);
    const std::optional<std::string> host = url ? curlu::get(url, CURLUPART_HOST) : std::nullopt;
    if (!host || !ascii::equalsIgnoringCase(*host, idnaHost_)) {
        return effective; // redirected to another host, which the caller never wrote
    }
    return withHost(url, writtenHost_).value_or(effective);
}

} // namespace lumeno

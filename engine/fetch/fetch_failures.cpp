#include "fetch_failures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lumeno {

namespace {

// A size as a person reads it: whole MiB or KiB when it is one, else bytes.
std::string shownSize(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    if (bytes != 0 && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes != 0 && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " 字节";
}

std::string shownDuration(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " 秒";
    }
    return std::to_string(duration.count()) + " 毫秒";
}

// libcurl fails with CURLE_SSL_CACERT_BADFILE for a CA file that is missing, for one that holds no
// certificate, and for a CA directory it cannot use; installing the package cures only the first.
bool isMissingFile(std::string_view path) {
    std::error_code error;
    return !path.empty() && !std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

// Drops the time libcurl says a failure took (" after 3 ms", " after 15001 milliseconds"): it
// differs from run to run, and a description that does not would let two runs over the same
// sites be compared byte for byte.
void dropElapsedTime(std::string& text) {
    static constexpr std::string_view kAfter = " after ";
    for (std::size_t at = text.find(kAfter); at != std::string::npos; at = text.find(kAfter, at + 1)) {
        std::size_t end = at + kAfter.size();
        const std::size_t digits = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if (end == digits) {
            continue;
        }
        for (const std::string_view unit : {" milliseconds", " ms"}) {
            if (std::string_view(text).substr(end).starts_with(unit)) {
                text.erase(at, end + unit.size() - at);
                break;
            }
        }
    }
}

} // namespace

std::string describeCapReached(std::size_t maxPageBytes) {
    return "页面超过 " + shownSize(maxPageBytes) + " 上限";
}

std::string describeStall(const FetchOptions& options) {
    return "下载停滞:" + shownDuration(options.stallTime) + "内收到的数据不足 " + shownSize(options.stallMinBytes);
}

std::string describeRefusedAddress(std::string_view address) {
    return "拒绝连接非公网地址 " + std::string(address);
}

std::string describeHttpStatus(long status, std::string_view reasonPhrase) {
    std::string text = "HTTP " + std::to_string(status);
    if (!reasonPhrase.empty()) {
        text += ' ';
        text += reasonPhrase;
    }
    return text;
}

std::string describeCurlFailure(CURLcode result, std::string_view curlMessage, std::string_view caFile) {
    if (result == CURLE_SSL_CACERT_BADFILE && isMissingFile(caFile)) {
        return "找不到 CA 证书文件 " + std::string(caFile) + ",无法校验 https 网站:请安装 ca-certificates 软件包";
    }
    std::string text(curlMessage.empty() ? curl_easy_strerror(result) : curlMessage);
    // One line for the status bar, whatever libcurl's message holds.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    dropElapsedTime(text);
    return text;
}

} // namespace lumeno

#include "fetch_failures.h"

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

} // namespace

std::string describeCapReached(std::size_t maxPageBytes) {
    return "页面超过 " + shownSize(maxPageBytes) + " 上限";
}

std::string describeStall(const FetchOptions& options) {
    return "下载停滞:" + shownDuration(options.stallTime) + "内收到的数据不足 " + shownSize(options.stallMinBytes);
}

std::string describeHttpStatus(long status, std::string_view reasonPhrase) {
    std::string text = "HTTP " + std::to_string(status);
    if (!reasonPhrase.empty()) {
        text += ' ';
        text += reasonPhrase;
    }
    return text;
}

} // namespace lumeno

#include "failure_texts.h"

#include <chrono>

namespace lumeno {
namespace {

std::string shownSize(std::uint64_t bytes) {
    const WholeSize size = wholeSize(bytes);
    const char* unit = size.unit == SizeUnit::MiB ? " MiB" : size.unit == SizeUnit::KiB ? " KiB" : " 字节";
    return std::to_string(size.count) + unit;
}

std::string shownDuration(std::chrono::milliseconds duration) {
    const WholeTime time = wholeTime(duration);
    return std::to_string(time.count) + (time.unit == TimeUnit::Seconds ? " 秒" : " 毫秒");
}

} // namespace

std::string describeFailure(const FetchFailure& failure) {
    switch (failure.kind) {
    case FailureKind::TooLarge:
        return "页面超过 " + shownSize(failure.bytes) + " 上限";
    case FailureKind::Stalled:
        return "下载停滞:" + shownDuration(failure.time) + "内收到的数据不足 " + shownSize(failure.bytes);
    case FailureKind::PrivateAddress:
        return "拒绝连接非公网地址 " + failure.detail;
    case FailureKind::HttpStatus:
        return "HTTP " + std::to_string(failure.httpStatus) + (failure.detail.empty() ? "" : " " + failure.detail);
    case FailureKind::CaFileMissing:
        return "找不到 CA 证书文件 " + failure.detail + ",无法校验 https 网站:请安装 ca-certificates 软件包";
    case FailureKind::Charset:
        return "无法转换字符集 " + failure.detail;
    case FailureKind::HostName:
        return "Failed to convert " + failure.detail + " to ACE; " + failure.libraryMessage;
    case FailureKind::Robots:
        return "robots.txt 不允许";
    case FailureKind::RobotsUnreadable:
        return "robots.txt 无法读取(" + (failure.cause ? describeFailure(*failure.cause) : std::string()) + ")";
    case FailureKind::TimedOut:
        if (failure.time.count() > 0) {
            return "页面超过 " + shownDuration(failure.time) + "时限仍未下载完";
        }
        break;
    case FailureKind::HostGivenUp:
        return "未请求:该主机已连续 " + std::to_string(failure.count) + " 次超时,放弃其余页面";
    case FailureKind::SiteTimeSpent:
        return "未请求:该起始地址的 " + shownDuration(failure.time) + "时间预算已用完";
    case FailureKind::Empty:
        return {};
    case FailureKind::Connect:
    case FailureKind::NameLookup:
    case FailureKind::Tls:
    case FailureKind::RedirectRefused:
    case FailureKind::Other:
        break;
    }
    return failure.libraryMessage;
}

} // namespace lumeno

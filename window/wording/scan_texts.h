#pragma once

// Every text the scan engine shows, each written once. Texts that carry a value are followed
// directly by that value (see shown_value.h for how numbers are shown).
namespace lumeno::texts {

// Captions of the scan button; "开始扫描" is also what tells a start from a stop.
inline constexpr const char* kCaptionStart = "开始扫描";
inline constexpr const char* kCaptionStop = "终止任务";
inline constexpr const char* kCaptionStopping = "正在终止";

// Status line.
inline constexpr const char* kReady = "准备就绪";
inline constexpr const char* kDownloadingStart = "正在下载网页源代码...";
inline constexpr const char* kDownloaded = "已下载好网页,准备分析...";
inline constexpr const char* kFailurePrefix = "发生错误:";
inline constexpr const char* kAnalysing = "正在分析页面...";
inline constexpr const char* kAnalysisDone = "网页分析完毕";
inline constexpr const char* kScanningSubPages = "正在扫描子页面...";
inline constexpr const char* kHandOverToCrawl = "正在扫描子页面图片地址...";
inline constexpr const char* kCrawlProgressPrefix = "正在下载[";
inline constexpr const char* kCrawlProgressInfix = "%]当前地址:";
inline constexpr const char* kCrawlPageFailurePrefix = "下载时发生错误:";
// A page the crawl did not request because the site's robots.txt forbids it; the reason follows.
inline constexpr const char* kCrawlPageSkippedPrefix = "已跳过:";
inline constexpr const char* kTaskFinished = "任务结束";

// Counter lines.
inline constexpr const char* kMailsFoundPrefix = "扫描到的邮件地址:";
inline constexpr const char* kDuplicateMailPrefix = "重复邮件地址:";
inline constexpr const char* kPagesFoundPrefix = "扫描到的网页:";
inline constexpr const char* kDuplicatePagePrefix = "重复页:";

// Message boxes.
inline constexpr const char* kEmptyAddressPrompt = "请先输入要扫描的网址!";
inline constexpr const char* kEmptyAddressTitle = "出错啦 ~_~";
inline constexpr const char* kEmptyDownloadPrompt = "网页未下载成功！请检查URL的正确性以及网络配置情况！";
inline constexpr const char* kEmptyDownloadTitle = "网络故障";

} // namespace lumeno::texts

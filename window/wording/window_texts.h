#pragma once

// Every text the window shows, each written once, in its fixed Chinese: its controls' captions, its
// words for a scan's events and the failures' descriptions. Plain C++ without Qt, so that the
// wording (window_wording.cpp, failure_texts.cpp) and the widgets read the same bytes. Texts that
// carry a value are followed directly by that value (see shown_value.h for how numbers are shown).
namespace lumeno::window_texts {

// The window and its controls.

// Where the program comes from. Made-up addresses under the reserved ".test" domain: they name the
// project without pointing anyone at a real site, and are short enough for the credits line.
inline constexpr const char* kPublisherHome = "http://lumeno.test/";
inline constexpr const char* kPublisherHomeShort = "lumeno.test";
inline constexpr const char* kAuthorContact = "hi@lumeno.test";

inline constexpr const char* kWindowCaptionPrefix = "Lumeno邮件地址扫描利器-";
inline constexpr const char* kCreditsHome = "主页：";
inline constexpr const char* kCreditsAuthor = " 作者：";

// The address box starts on the demo site that scripts/serve-demo serves, so that a first scan
// works without the internet.
inline constexpr const char* kInitialAddress = "http://127.0.0.1:8000/";

inline constexpr const char* kAddressCaption = "扫描地址:";
inline constexpr const char* kTargetFrame = "目标设置";
inline constexpr const char* kSubPages = "子页面";
inline constexpr const char* kCurrentPage = "当前页";
inline constexpr const char* kPagesCaption = "扫描到的页面";
inline constexpr const char* kMailsCaption = "扫描到邮件地址:";
inline constexpr const char* kPageSourceCaption = "HTML缓存";
inline constexpr const char* kInitialMarker = "@";
inline constexpr const char* kMarkerTooltip = "邮箱地址标记字符";
// The choice to list valid addresses alone ("只列有效地址", only valid addresses), taken as a scan starts.
inline constexpr const char* kValidOnly = "只列有效地址";
inline constexpr const char* kValidOnlyTooltip =
    "只列出可以写信的地址:域名须以公共后缀列表中的后缀结尾(如 .com、.co.uk),"
    "rand@0.8.5、logo@2x.png 之类不列出;域名大小写不同的视为同一地址。从下次扫描起生效";
// The choice to run each page's scripts ("执行页面脚本", run the page's scripts), taken as a scan starts.
inline constexpr const char* kRunScripts = "执行页面脚本";
inline constexpr const char* kRunScriptsTooltip =
    "在浏览器引擎中运行每个网页的脚本,并列出脚本写出的地址(每页至多 5 秒);"
    "只下载本站的脚本文件,网页请求的其他内容一概不取。从下次扫描起生效";
inline constexpr const char* kNoRenderHelperTooltip = "未找到 lumeno-mailscan-render,无法执行页面脚本";

// The lists' context menus.
inline constexpr const char* kCopy = "复制";
inline constexpr const char* kCopyAll = "复制全部";
inline constexpr const char* kExportCsv = "导出为 CSV...";

// Exporting the address list.
inline constexpr const char* kExportCsvDialogCaption = "导出为 CSV";
inline constexpr const char* kExportCsvFilter = "CSV 文件 (*.csv)";
// The proposed file name: "<host>-邮件地址-<date>.csv".
inline constexpr const char* kExportFileNameWord = "邮件地址";
inline constexpr const char* kExportFailedTitle = "导出失败";
// Followed by the path, the separator and the reason: "无法写入文件 PATH:REASON".
inline constexpr const char* kCannotWriteFilePrefix = "无法写入文件 ";
inline constexpr const char* kReasonSeparator = ":";

// Accessible names of the controls whose caption does not say what they are.
inline constexpr const char* kPageSourceName = "网页源代码";

// A scan's events.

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

// The failures' descriptions, after kFailurePrefix or kCrawlPageFailurePrefix (failure_texts.h):
// each a whole Chinese sentence; a library's own words (libcurl's, libidn2's) follow only as a
// detail between kDetailOpen and kDetailClose.
inline constexpr const char* kDetailOpen = "(";
inline constexpr const char* kDetailClose = ")";
inline constexpr const char* kMiB = " MiB";
inline constexpr const char* kKiB = " KiB";
inline constexpr const char* kBytes = " 字节";
inline constexpr const char* kSeconds = " 秒";
inline constexpr const char* kMilliseconds = " 毫秒";
// "页面超过 64 MiB 上限"
inline constexpr const char* kTooLargePrefix = "页面超过 ";
inline constexpr const char* kTooLargeSuffix = " 上限";
// "下载停滞:30 秒内收到的数据不足 100 字节"
inline constexpr const char* kStalledPrefix = "下载停滞:";
inline constexpr const char* kStalledInfix = "内收到的数据不足 ";
inline constexpr const char* kPrivateAddressPrefix = "拒绝连接非公网地址 ";
// "HTTP 404 Not Found": the status and the server's reason phrase, as HTTP writes them.
inline constexpr const char* kHttpPrefix = "HTTP ";
inline constexpr const char* kCaFileMissingPrefix = "找不到 CA 证书文件 ";
inline constexpr const char* kCaFileMissingSuffix = ",无法校验 https 网站:请安装 ca-certificates 软件包";
inline constexpr const char* kCharsetPrefix = "无法转换字符集 ";
// "主机名 例子..中国 不是有效的国际化域名(...)"
inline constexpr const char* kHostNamePrefix = "主机名 ";
inline constexpr const char* kHostNameSuffix = " 不是有效的国际化域名";
inline constexpr const char* kRobots = "robots.txt 不允许";
// "robots.txt 无法读取(HTTP 500 Internal Server Error)": why, in the words of this list.
inline constexpr const char* kRobotsUnreadable = "robots.txt 无法读取";
// "页面超过 60 秒时限仍未下载完"
inline constexpr const char* kTimeLimitPrefix = "页面超过 ";
inline constexpr const char* kTimeLimitSuffix = "时限仍未下载完";
// "未请求:该主机已连续 3 次超时,放弃其余页面"
inline constexpr const char* kHostGivenUpPrefix = "未请求:该主机已连续 ";
inline constexpr const char* kHostGivenUpSuffix = " 次超时,放弃其余页面";
// "未请求:该起始地址的 90 秒时间预算已用完"
inline constexpr const char* kSiteTimeSpentPrefix = "未请求:该起始地址的 ";
inline constexpr const char* kSiteTimeSpentSuffix = "时间预算已用完";
inline constexpr const char* kSitemapUnreadable = "无法作为站点地图读取";
// "站点地图只读取到上限 50000 个网址,其余已略过", "站点地图只读取到上限 50 MiB,其余已略过"
inline constexpr const char* kSitemapCutPrefix = "站点地图只读取到上限 ";
inline constexpr const char* kSitemapCutAddresses = " 个网址";
inline constexpr const char* kSitemapCutSuffix = ",其余已略过";
// "未读取站点地图:该起始地址已读取 50 个站点地图,已达上限"
inline constexpr const char* kSitemapsSpentPrefix = "未读取站点地图:该起始地址已读取 ";
inline constexpr const char* kSitemapsSpentSuffix = " 个站点地图,已达上限";
inline constexpr const char* kConnect = "无法连接";
inline constexpr const char* kNameLookup = "无法解析主机名";
inline constexpr const char* kTls = "TLS 安全连接失败";
inline constexpr const char* kTimedOut = "连接超时";
inline constexpr const char* kRedirectRefused = "重定向被拒绝";
inline constexpr const char* kDownloadFailed = "下载失败";
inline constexpr const char* kInternalFailure = "程序内部错误";

} // namespace lumeno::window_texts

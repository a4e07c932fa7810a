#pragma once

// The window's own texts, each written once; its words for a scan's events live in wording/scan_texts.h.
namespace lumeno::window_texts {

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

} // namespace lumeno::window_texts

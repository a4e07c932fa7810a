#pragma once

#include "fetch_failure.h"

#include <string>

namespace lumeno {

// A failure as the window's status line shows it after "发生错误:" or "下载时发生错误:", on one line:
// - TooLarge: "页面超过 64 MiB 上限"
// - Stalled: "下载停滞:30 秒内收到的数据不足 100 字节"
// - TimedOut at the page's time limit: "页面超过 60 秒时限仍未下载完"
// - HostGivenUp: "未请求:该主机已连续 3 次超时,放弃其余页面"
// - PrivateAddress: "拒绝连接非公网地址 10.0.0.1"
// - HttpStatus: "HTTP 404 Not Found" ("HTTP 404" without a reason phrase, as over HTTP/2)
// - CaFileMissing: "找不到 CA 证书文件 /etc/ssl/certs/ca-certificates.crt,无法校验 https 网站:请安装
//   ca-certificates 软件包"
// - Charset: "无法转换字符集 EUC-TW"
// - HostName: "主机名 a..example 不是有效的国际化域名(<libidn2's words>)"
// - Robots: "robots.txt 不允许"; RobotsUnreadable: "robots.txt 无法读取(<why>)"
// - Empty, and Other without words (a page that was had): nothing: the prefix alone says the page
//   brought nothing
// - the rest: a sentence of ours with libcurl's words after it as a detail
//   ("无法连接(Failed to connect to 127.0.0.1 port 9: Connection refused)"); the texts are
//   window_texts.h's
std::string describeFailure(const FetchFailure& failure);

} // namespace lumeno

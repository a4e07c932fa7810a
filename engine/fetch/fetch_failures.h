#pragma once

#include "fetch_options.h"

#include <string>
#include <string_view>

#include <curl/curl.h>

namespace lumeno {

// The one-line descriptions of failed downloads. The user reads them after "发生错误:".

// "页面超过 64 MiB 上限"
std::string describeCapReached(std::size_t maxPageBytes);

// "下载停滞:30 秒内收到的数据不足 100 字节"
std::string describeStall(const FetchOptions& options);

// "拒绝连接非公网地址 10.0.0.1": a connection the fetch's mayConnectTo refused.
std::string describeRefusedAddress(std::string_view address);

// "HTTP 404 Not Found"; "HTTP 404" when the response carried no reason phrase (HTTP/2).
std::string describeHttpStatus(long status, std::string_view reasonPhrase);

// libcurl's failure `result` with its detail `curlMessage` (empty: libcurl's text for the code), on
// one line and as libcurl words it; but when the CA certificate file libcurl was set to use,
// `caFile`, does not exist, what the user can do about it:
// "找不到 CA 证书文件 /etc/ssl/certs/ca-certificates.crt,无法校验 https 网站:请安装 ca-certificates 软件包"
std::string describeCurlFailure(CURLcode result, std::string_view curlMessage, std::string_view caFile);

} // namespace lumeno

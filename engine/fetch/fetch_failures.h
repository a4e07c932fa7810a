#pragma once

#include "fetch_options.h"

#include <string>
#include <string_view>

namespace lumeno {

// The one-line descriptions of failed downloads this program writes itself (libcurl's own messages
// are passed on as they are). The user reads them after "发生错误:".

// "页面超过 64 MiB 上限"
std::string describeCapReached(std::size_t maxPageBytes);

// "下载停滞:30 秒内收到的数据不足 100 字节"
std::string describeStall(const FetchOptions& options);

// "HTTP 404 Not Found"; "HTTP 404" when the response carried no reason phrase (HTTP/2).
std::string describeHttpStatus(long status, std::string_view reasonPhrase);

} // namespace lumeno

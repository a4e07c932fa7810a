#pragma once

#include "charset_labels.h"

#include <optional>
#include <string_view>

namespace lumeno {

// The label after "charset=" in a Content-Type value ("text/html; charset=gbk" → "gbk"), quoted or
// not. Also reads the content attribute of <meta http-equiv="Content-Type">, which has the same form.
std::optional<std::string_view> charsetParameter(std::string_view contentType);

// The charset the first <meta charset=...> or <meta http-equiv="Content-Type" content="...charset=...">
// of `head` declares, skipping comments, tags' quoted attribute values and declarations with labels
// browsers do not know. Reads tags the way browsers prescan the start of a page.
std::optional<Charset> metaCharset(std::string_view head);

} // namespace lumeno

#pragma once

#include "charset_labels.h"

#include <optional>
#include <string_view>

namespace lumeno {

// uchardet's guess at the charset of undeclared `bytes`, if it makes one this program can decode.
std::optional<Charset> guessCharset(std::string_view bytes);

} // namespace lumeno

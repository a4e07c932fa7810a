#pragma once

#include <string_view>

namespace lumeno {

// True when a response's Content-Type announces something that holds no text to scan: an image,
// sound, video, font, archive, PDF or an unnamed download. A crawl drops such a response as soon as
// its headers are in, so that a link to a film does not cost the film.
bool isNotAPage(std::string_view contentType);

} // namespace lumeno

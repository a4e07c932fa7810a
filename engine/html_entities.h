#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// Decodes the character references of an HTML attribute value: the named ones an address may hold
// (&amp; &quot; &lt; &gt; &apos; &nbsp;) and numeric ones (&#38; &#x26;). References need their
// closing ";"; anything else stays as it stands.
std::string decodeCharacterReferences(std::string_view value);

} // namespace lumeno

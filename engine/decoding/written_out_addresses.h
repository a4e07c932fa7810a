#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// University and personal pages write addresses for people to type again: "ana.lima [at]
// cs.example.edu", "bo.chen(at)example.org", "cdiaz {at} cs [dot] example [dot] edu".
//
// `text` with every such form put back: "at" or "@" between matching brackets ([ ], ( ), { } or
// < >), in any letter case, with spaces or tabs inside the brackets and around them, becomes "@";
// "dot" or "." the same way becomes ".". The bare words (" at ", " dot ") are prose and stay. A form
// never reaches over a line's end. nullopt when `text` holds no form.
std::optional<std::string> withWrittenOutAddressesDecoded(std::string_view text);

} // namespace lumeno

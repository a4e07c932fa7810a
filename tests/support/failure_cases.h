#pragma once

#include "fetch_failure.h"

#include <string>
#include <utility>

namespace lumeno::test {

// A failure of `kind` as a download reports it: the library's own words and the kind's detail.
inline FetchFailure failure(FailureKind kind, std::string libraryMessage = {}, std::string detail = {}) {
    FetchFailure made;
    made.kind = kind;
    made.libraryMessage = std::move(libraryMessage);
    made.detail = std::move(detail);
    return made;
}

} // namespace lumeno::test

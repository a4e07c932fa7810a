#include "public_suffixes.h"

#include <memory>

#include <libpsl.h>

namespace lumeno::public_suffixes {
namespace {

struct PslFree {
    void operator()(psl_ctx_t* context) const { psl_free(context); }
};

// Loaded once for the process and only read after, which libpsl allows from any thread. The newest
// of the distribution's list and libpsl's built-in copy; the built-in copy alone if the file is gone.
const psl_ctx_t* suffixList() {
    static const std::unique_ptr<psl_ctx_t, PslFree> latest(psl_latest(nullptr));
    return latest ? latest.get() : psl_builtin();
}

// Listed, not merely answered by the rule "*" that libpsl applies to any name the list does not hold.
bool isListed(const psl_ctx_t* list, const char* suffix) {
    return psl_is_public_suffix2(list, suffix, PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

} // namespace

std::optional<std::string> registrableDomain(std::string_view host) {
    const psl_ctx_t* list = suffixList();
    const std::string name(host);
    const char* registrable = psl_registrable_domain(list, name.c_str());
    if (registrable == nullptr) {
        return std::nullopt;
    }
    // libpsl answers by the rule "*" for a suffix the list does not hold ("c" of "example.c"); a
    // domain has to end in a suffix the list names.
    const char* suffix = psl_unregistrable_domain(list, name.c_str());
    if (suffix == nullptr || !isListed(list, suffix)) {
        return std::nullopt;
    }
    return std::string(registrable);
}

bool isPublicSuffix(std::string_view name) {
    return isListed(suffixList(), std::string(name).c_str());
}

} // namespace lumeno::public_suffixes

/*
 * Brings a domain to one lower-case ASCII spelling, passing only names beyond ASCII through
 * libidn2, so ASCII names, the empty one included, come back without any check of their labels.
 */
#include "idna_domain.h"

#include "ascii.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <idn2.h>

namespace lumeno {
namespace {

struct Idn2Free {
    void operator()(char* text) const noexcept { idn2_free(text); }
};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::optional<std::string> idnaDomain(std::string_view domain) {
    if (isAscii(domain)) {
        return ascii::lowered(domain);
    }
    // libidn2 reads up to a terminating NUL, which a string_view does not promise, hence the copy.
    const std::string name(domain);
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): libidn2 takes UTF-8 as uint8_t.
    const auto* input = reinterpret_cast<const std::uint8_t*>(name.c_str());
    std::uint8_t* converted = nullptr;
    int result = idn2_lookup_u8(input, &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (result == IDN2_DISALLOWED) {
        result = idn2_lookup_u8(input, &converted, IDN2_NFC_INPUT | IDN2_TRANSITIONAL);
    }
    // Ownership is taken before the result is tested, so both returns below release the buffer; a
    // pointer still null is not freed.
    const std::unique_ptr<char, Idn2Free> owned(reinterpret_cast<char*>(converted));
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    if (result != IDN2_OK) {
        return std::nullopt;
    }
    return ascii::lowered(owned.get());
}

} // namespace lumeno

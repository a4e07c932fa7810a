/*
 * Judges whether a socket address lies on the public internet, and writes one as text. The address
 * family picks the path: IPv4 is turned to host byte order and compared with a table of ranges,
 * IPv6 is tested by its prefixes, and an IPv4 address mapped into IPv6 goes back through the IPv4
 * table. A family other than these two counts as not public.
 */
#include "public_address.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace lumeno {
namespace {

// `start` is in host byte order with the bits past the prefix zero, or no address would match it.
// `prefixLength` must be 1 to 32, since 0 would shift a 32-bit value by 32.
struct Ipv4Range {
    std::uint32_t start;
    int prefixLength;
};

constexpr std::uint32_t ipv4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (a << 24U) | (b << 16U) | (c << 8U) | d;
}

constexpr std::array<Ipv4Range, 8> kNonPublicIpv4{{
    {ipv4(0, 0, 0, 0), 8},      // this network; 0.0.0.0 reaches the local host on Linux
    {ipv4(10, 0, 0, 0), 8},     // private
    {ipv4(100, 64, 0, 0), 10},  // carrier-grade NAT
    {ipv4(127, 0, 0, 0), 8},    // loopback
    {ipv4(169, 254, 0, 0), 16}, // link-local
    {ipv4(172, 16, 0, 0), 12},  // private
    {ipv4(192, 168, 0, 0), 16}, // private
    {ipv4(224, 0, 0, 0), 4},    // multicast
}};

bool isPublicIpv4(std::uint32_t address) {
    return std::ranges::none_of(kNonPublicIpv4, [address](const Ipv4Range& range) {
        const std::uint32_t mask = ~std::uint32_t{0} << static_cast<unsigned>(32 - range.prefixLength);
        return (address & mask) == range.start;
    });
}

bool isPublicIpv6(const in6_addr& address) {
    const std::uint8_t* bytes = address.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        return isPublicIpv4(ipv4(bytes[12], bytes[13], bytes[14], bytes[15]));
    }
    return !IN6_IS_ADDR_UNSPECIFIED(&address) && !IN6_IS_ADDR_LOOPBACK(&address) && !IN6_IS_ADDR_LINKLOCAL(&address) &&
           !IN6_IS_ADDR_MULTICAST(&address) && (bytes[0] & 0xFEU) != 0xFCU; // unique-local, fc00::/7
}

} // namespace

// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API hands out sockaddr.
bool isPublicAddress(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        return isPublicIpv4(ntohl(v4.sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6) {
        return isPublicIpv6(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
    }
    return false;
}

std::string addressText(const sockaddr& address) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    const void* bytes = nullptr;
    if (address.sa_family == AF_INET) {
        bytes = &reinterpret_cast<const sockaddr_in&>(address).sin_addr;
    } else if (address.sa_family == AF_INET6) {
        bytes = &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    }
    // `bytes` is still null for a family other than the two above, so the text then gives the
    // family's number.
    if (bytes == nullptr || inet_ntop(address.sa_family, bytes, text.data(), text.size()) == nullptr) {
        return "(address family " + std::to_string(address.sa_family) + ")";
    }
    return text.data();
}
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

} // namespace lumeno

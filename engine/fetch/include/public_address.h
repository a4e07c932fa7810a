#pragma once

#include <string>

struct sockaddr;

namespace lumeno {

// False for an address no connection taken from other people's input should reach: loopback,
// private (RFC 1918), carrier-grade NAT (100.64.0.0/10), link-local, unique-local (fc00::/7),
// multicast, "this network" (0.0.0.0/8) and the unspecified address; an IPv4-mapped IPv6 address is
// judged as its IPv4 address. True for every other IPv4 and IPv6 address; false for other families.
bool isPublicAddress(const sockaddr& address);

// The address as a person reads it: "10.0.0.1", "fc00::1".
std::string addressText(const sockaddr& address);

} // namespace lumeno

#pragma once

#include <cstddef>

namespace lumeno {

// How many addresses a scan that lists valid addresses alone (ScanRequest::validOnly) left out, by
// why, each distinct text once however often a page shows it.
struct DroppedAddresses {
    std::size_t invalid = 0;     // no address a person can write to (engine/validity)
    std::size_t otherSite = 0;   // valid, but of another site than the start page's
    std::size_t sameAddress = 0; // valid, and listed already in another case of its domain

    DroppedAddresses& operator+=(const DroppedAddresses& other) {
        invalid += other.invalid;
        otherSite += other.otherSite;
        sameAddress += other.sameAddress;
        return *this;
    }
};

} // namespace lumeno

#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define LUMENO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMENO_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef LUMENO_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

// AddressSanitizer knows where a heap block ends, but not which part of it a growing array uses,
// and it knows nothing of the blocks the lists map on their own: without being told, a read past
// the used end into the spare room goes unnoticed. An array tells it here what it uses of its
// block, and AddressSanitizer reports any access beyond as a "container-overflow". Without the
// sanitizer these compile to nothing.
namespace lumeno::container_annotations {

constexpr bool kEnabled =
#ifdef LUMENO_ADDRESS_SANITIZER
    true;
#else
    false;
#endif

// Of the `capacity` bytes at `block`, the first `oldUsed` were in use and now the first `newUsed`
// are. The block must start at 8 bytes' alignment, as heap and mapped blocks do.
inline void changeUsed(const void* block, std::size_t capacity, std::size_t oldUsed, std::size_t newUsed) noexcept {
#ifdef LUMENO_ADDRESS_SANITIZER
    if (block != nullptr && oldUsed != newUsed) {
        const char* begin = static_cast<const char*>(block);
        __sanitizer_annotate_contiguous_container(begin, begin + capacity, begin + oldUsed, begin + newUsed);
    }
#else
    (void)block;
    (void)capacity;
    (void)oldUsed;
    (void)newUsed;
#endif
}

} // namespace lumeno::container_annotations

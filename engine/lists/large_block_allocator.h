#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

// Memory for the buffers that grow with a page's results. The lists of a page with a million
// addresses hold tens of megabytes, and each fresh page of memory costs a fault and a clearing by
// the kernel; on a virtual machine a 4 KiB fault costs tens of microseconds, so the faults took
// longer than the walk that filled the lists. Large blocks are therefore mapped on their own and
// asked for in 2 MiB pages where the kernel offers them (Linux's transparent huge pages), and they
// grow by remapping their pages instead of copying them into fresh ones. Small blocks come from
// the heap as usual.
namespace lumeno::large_blocks {

// Blocks of this size and more are mapped on their own.
constexpr std::size_t kThreshold = std::size_t{2} << 20U;

// Throws std::bad_alloc when no memory is left.
void* allocate(std::size_t bytes);
// A block of `bytes` from allocate() or resize() (or nullptr with 0) grown or shrunk to
// `newBytes`, its first min(bytes, newBytes) bytes kept. Throws std::bad_alloc, leaving the block
// as it was.
void* resize(void* block, std::size_t bytes, std::size_t newBytes);
void release(void* block, std::size_t bytes) noexcept;
// The bytes that a block asked for with `bytes` holds: a mapped block ends on a whole 2 MiB page,
// and its owner may use the rest of that page before asking for more.
std::size_t usableBytes(std::size_t bytes) noexcept;
// Asks for the whole 2 MiB pages inside [begin, begin + bytes) of a block not yet written to, such
// as a string just reserved for a page of announced length.
void adviseHugePages(void* begin, std::size_t bytes) noexcept;

} // namespace lumeno::large_blocks

namespace lumeno {

// A standard allocator on large_blocks, for containers that never grow in place (a hash table).
template <class T> class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <class Other> LargeBlockAllocator(const LargeBlockAllocator<Other>& /*other*/) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(large_blocks::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { large_blocks::release(block, count * sizeof(T)); }

    friend bool operator==(const LargeBlockAllocator& /*a*/, const LargeBlockAllocator& /*b*/) { return true; }
};

} // namespace lumeno

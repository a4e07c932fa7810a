#include "large_block_allocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace lumeno::large_blocks {
namespace {

bool isLarge(std::size_t bytes) {
    return bytes >= kThreshold;
}

void* heapBlock(void* block, std::size_t newBytes) {
    void* resized = std::realloc(block, std::max<std::size_t>(newBytes, 1));
    if (resized == nullptr) {
        throw std::bad_alloc();
    }
    return resized;
}

#ifdef __linux__

constexpr std::size_t kHugePage = std::size_t{2} << 20U;

std::size_t wholeHugePages(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// The kernel backs only aligned 2 MiB ranges with huge pages: one huge page more is mapped, and
// what lies outside the aligned block is given back at once.
void* mappedBlock(std::size_t bytes) {
    const std::size_t blockBytes = wholeHugePages(bytes);
    const std::size_t mappedBytes = blockBytes + kHugePage;
    void* mapped = ::mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::size_t head = (start + kHugePage - 1) / kHugePage * kHugePage - start;
    const std::size_t tail = mappedBytes - head - blockBytes;
    char* const block = static_cast<char*>(mapped) + head;
    if (head > 0) {
        ::munmap(mapped, head);
    }
    if (tail > 0) {
        ::munmap(block + blockBytes, tail);
    }
    adviseHugePages(block, blockBytes);
    return block;
}

// The pages move to their new place as they are, written or not: nothing is copied, and only what
// is added is fresh memory.
void* remappedBlock(void* block, std::size_t bytes, std::size_t newBytes) {
    void* moved = ::mremap(block, wholeHugePages(bytes), wholeHugePages(newBytes), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        throw std::bad_alloc();
    }
    adviseHugePages(moved, wholeHugePages(newBytes));
    return moved;
}

void unmap(void* block, std::size_t bytes) noexcept {
    ::munmap(block, wholeHugePages(bytes));
}

std::size_t mappedBytes(std::size_t bytes) {
    return wholeHugePages(bytes);
}

#else

void* mappedBlock(std::size_t bytes) {
    return heapBlock(nullptr, bytes);
}

void* remappedBlock(void* block, std::size_t /*bytes*/, std::size_t newBytes) {
    return heapBlock(block, newBytes);
}

void unmap(void* block, std::size_t /*bytes*/) noexcept {
    std::free(block);
}

std::size_t mappedBytes(std::size_t bytes) {
    return bytes;
}

#endif

} // namespace

void* allocate(std::size_t bytes) {
    return isLarge(bytes) ? mappedBlock(bytes) : heapBlock(nullptr, bytes);
}

void* resize(void* block, std::size_t bytes, std::size_t newBytes) {
    if (isLarge(bytes) && isLarge(newBytes)) {
        return remappedBlock(block, bytes, newBytes);
    }
    if (!isLarge(bytes) && !isLarge(newBytes)) {
        return heapBlock(block, newBytes);
    }
    void* moved = allocate(newBytes);
    if (block != nullptr) {
        std::memcpy(moved, block, std::min(bytes, newBytes));
    }
    release(block, bytes);
    return moved;
}

void release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (isLarge(bytes)) {
        unmap(block, bytes);
    } else {
        std::free(block);
    }
}

std::size_t usableBytes(std::size_t bytes) noexcept {
    return isLarge(bytes) ? mappedBytes(bytes) : bytes;
}

#ifdef __linux__

void adviseHugePages(void* begin, std::size_t bytes) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t end = (start + bytes) / kHugePage * kHugePage;
    if (end > first) {
        // Only a hint: where huge pages are switched off the memory stays in 4 KiB pages.
        ::madvise(static_cast<char*>(begin) + (first - start), end - first, MADV_HUGEPAGE);
    }
}

#else

void adviseHugePages(void* /*begin*/, std::size_t /*bytes*/) noexcept {}

#endif

} // namespace lumeno::large_blocks

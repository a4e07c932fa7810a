#include "container_annotations.h"
#include "growing_array.h"
#include "large_block_allocator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#ifdef LUMENO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace lumeno {
namespace {

using Values = GrowingArray<std::uint64_t>;

// 300,000 values (2.4 MB) lie in a mapped block of 4 MiB: the rest is spare room.
constexpr std::size_t kMappedCount = 300'000;
constexpr std::size_t kMappedBlockBytes = std::size_t{4} << 20U;

Values filled(std::size_t count) {
    Values values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(i);
    }
    return values;
}

std::uint64_t readAt(const Values& values, std::size_t index) {
    const volatile std::uint64_t* at = values.data() + index;
    return *at;
}

void writeAt(Values& values, std::size_t index) {
    auto* at = const_cast<volatile std::uint64_t*>(values.data() + index);
    *at = 1;
}

constexpr const char* kNeedsSanitizer = "needs the AddressSanitizer build (the asan preset)";

// Each access lies inside the array's block, just past what it uses: AddressSanitizer sees it as
// it would in a std::vector, while every access within size() passes.
TEST(GrowingArrayDeathTest, AnAccessPastTheUsedEndIsAContainerOverflow) {
    if (!container_annotations::kEnabled) {
        GTEST_SKIP() << kNeedsSanitizer;
    }
    ASSERT_GE(kMappedCount * sizeof(std::uint64_t), large_blocks::kThreshold);
    struct Case {
        const char* name;
        std::function<void()> overrun;
    };
    const std::array<Case, 6> cases{{
        {"read past a mapped block's used end",
         [] {
             const Values values = filled(kMappedCount);
             (void)readAt(values, values.size() - 1);
             (void)readAt(values, values.size());
         }},
        {"write past a mapped block's used end",
         [] {
             Values values = filled(kMappedCount);
             writeAt(values, values.size());
         }},
        {"read at the end of a mapped block's last page",
         [] {
             const Values values = filled(kMappedCount);
             (void)readAt(values, kMappedBlockBytes / sizeof(std::uint64_t) - 1);
         }},
        {"read past a heap block's used end",
         [] {
             const Values values = filled(3);
             (void)readAt(values, 3);
         }},
        {"read of a cleared value",
         [] {
             Values values = filled(kMappedCount);
             values.clear();
             values.push_back(7);
             (void)readAt(values, 0);
             (void)readAt(values, 1);
         }},
        {"read past the end of a moved array",
         [] {
             Values source = filled(kMappedCount);
             const Values moved(std::move(source));
             (void)readAt(moved, moved.size());
         }},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.overrun(), "container-overflow");
    }
}

// Memory that goes back to the kernel or to the heap, or that a remapping moves away from, is left
// plain: a later mapping at the same address must not inherit the poison.
TEST(GrowingArrayDeathTest, ReleasedAndRemappedBlocksAreLeftPlain) {
    if (!container_annotations::kEnabled) {
        GTEST_SKIP() << kNeedsSanitizer;
    }
#ifdef LUMENO_ADDRESS_SANITIZER
    const void* firstBlock = nullptr;
    {
        Values values = filled(kMappedCount);
        firstBlock = values.data();
        for (std::size_t i = kMappedCount; i < 3 * kMappedCount; ++i) { // remapped to 8 MiB
            values.push_back(i);
        }
        EXPECT_EQ(__asan_region_is_poisoned(const_cast<void*>(firstBlock), kMappedBlockBytes), nullptr);
        EXPECT_EQ(readAt(values, values.size() - 1), 3 * kMappedCount - 1);
        firstBlock = values.data();
    }
    EXPECT_EQ(__asan_region_is_poisoned(const_cast<void*>(firstBlock), 2 * kMappedBlockBytes), nullptr);
#endif
}

} // namespace
} // namespace lumeno

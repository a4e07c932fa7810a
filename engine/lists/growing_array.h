#pragma once

#include "container_annotations.h"
#include "large_block_allocator.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace lumeno {

// An array of plain values that only grows (until cleared), on large_blocks: once it is large it
// grows by remapping its pages, so a list of a million entries is written into memory once, not
// copied into fresh memory at every doubling as a std::vector's would be.
//
// Under AddressSanitizer the spare room past size() is poisoned, in heap and mapped blocks alike,
// so that a read or write there is reported as a container-overflow; it is made plain memory again
// before the block goes back to the heap or the kernel, or moves.
template <class T>
requires std::is_trivially_copyable_v<T>
class GrowingArray {
public:
    GrowingArray() noexcept = default;
    GrowingArray(const GrowingArray& other) { append(other.data(), other.size()); }
    GrowingArray(GrowingArray&& other) noexcept
        : values_(std::exchange(other.values_, nullptr))
        , size_(std::exchange(other.size_, 0))
        , capacity_(std::exchange(other.capacity_, 0)) {}
    GrowingArray& operator=(const GrowingArray& other) {
        if (this != &other) {
            clear();
            append(other.data(), other.size());
        }
        return *this;
    }
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        GrowingArray taken(std::move(other));
        std::swap(values_, taken.values_);
        std::swap(size_, taken.size_);
        std::swap(capacity_, taken.capacity_);
        return *this;
    }
    ~GrowingArray() {
        annotateUsed(size_, capacity_);
        large_blocks::release(values_, capacity_ * sizeof(T));
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return values_; }
    const T& operator[](std::size_t index) const { return values_[index]; }
    // Throws std::out_of_range past the end.
    const T& at(std::size_t index) const {
        if (index >= size_) {
            throw std::out_of_range("GrowingArray::at");
        }
        return values_[index];
    }

    // Keeps the memory, for the next entries.
    void clear() noexcept {
        annotateUsed(size_, 0);
        size_ = 0;
    }
    void push_back(T value) {
        if (size_ == capacity_) {
            growFor(1);
        }
        annotateUsed(size_, size_ + 1);
        values_[size_++] = value;
    }
    void append(const T* values, std::size_t count) {
        if (count > capacity_ - size_) {
            growFor(count);
        }
        annotateUsed(size_, size_ + count);
        if (count > 0) {
            std::memcpy(values_ + size_, values, count * sizeof(T));
        }
        size_ += count;
    }

private:
    static constexpr std::size_t kFirstCapacity = std::max<std::size_t>(1, 256 / sizeof(T));

    void growFor(std::size_t more) {
        if (more > std::numeric_limits<std::size_t>::max() / sizeof(T) / 2 - size_) {
            throw std::bad_alloc();
        }
        // A mapped block holds whole 2 MiB pages: the array grows into all of it before it asks again.
        const std::size_t capacity =
            large_blocks::usableBytes(std::max({size_ + more, capacity_ * 2, kFirstCapacity}) * sizeof(T)) / sizeof(T);
        annotateUsed(size_, capacity_);
        try {
            values_ = static_cast<T*>(large_blocks::resize(values_, capacity_ * sizeof(T), capacity * sizeof(T)));
        } catch (...) {
            annotateUsed(capacity_, size_); // the block stays as it was
            throw;
        }
        capacity_ = capacity;
        annotateUsed(capacity_, size_);
    }

    // Tells AddressSanitizer that of the block's values, the first `oldUsed` were in use and now the
    // first `newUsed` are; nothing without it.
    void annotateUsed(std::size_t oldUsed, std::size_t newUsed) const noexcept {
        container_annotations::changeUsed(values_, capacity_ * sizeof(T), oldUsed * sizeof(T), newUsed * sizeof(T));
    }

    T* values_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace lumeno

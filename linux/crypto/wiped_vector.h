// Vectors for keys, passwords and whatever is computed from them: their memory is wiped before it is given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace ostrivan::crypto {

template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&) {}

    T* allocate(size_t count) { return std::allocator<T>().allocate(count); }

    void deallocate(T* memory, size_t count) {
        explicit_bzero(memory, count * sizeof(T));
        std::allocator<T>().deallocate(memory, count);
    }

    bool operator==(const WipingAllocator&) const = default;
};

template <typename T>
using WipedVector = std::vector<T, WipingAllocator<T>>;

using WipedBytes = WipedVector<uint8_t>;

}  // namespace ostrivan::crypto

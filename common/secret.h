// Passwords and keys: wiping them, and making random ones.
#pragma once

#include <span>
#include <utility>

#include "common/bytes.h"

namespace ostrivan {

// Zeroes memory in a way that the compiler cannot drop.
void Wipe(void* data, size_t size);

template <class Container>
void Wipe(Container& container) {
    Wipe(std::data(container), std::size(container) * sizeof *std::data(container));
}

// A string, vector or array that is wiped when it dies. Give it its final size at once: growing leaves a copy behind.
template <class Container>
struct Secret : Container {
    using Container::Container;
    Secret() : Container{} {}
    Secret(Container value) : Container(std::move(value)) { WipeStorage(value); }
    ~Secret() { WipeStorage(*this); }

private:
    // What a string has lost by shrinking, or a short one by being moved, still lies beyond its end.
    static void WipeStorage(Container& container) {
        if constexpr (requires { container.capacity(); }) container.resize(container.capacity());
        Wipe(container);
    }
};

// From the system's generator for keys; throws when that fails.
void FillRandom(std::span<uint8_t> bytes);

}  // namespace ostrivan

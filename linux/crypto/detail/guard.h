// The boundary between the library's plain functions and its inside, where failures travel as exceptions.
#pragma once

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <new>

#include "linux/crypto/status.h"

namespace ostrivan::crypto {

// Runs the operation unless one of the required pointers is null.
template <typename Operation>
int Guard(std::initializer_list<const void*> required, Operation operation, int outOfMemory = kError) noexcept {
    if (std::ranges::count(required, nullptr) != 0) {
        return kError;
    }
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (const std::exception&) {
        return kError;
    }
}

// The RSA and encoding functions have a code of their own for exhausted memory.
template <typename Operation>
int GuardRsa(std::initializer_list<const void*> required, Operation operation) noexcept {
    return Guard(required, operation, kNoMemory);
}

}  // namespace ostrivan::crypto

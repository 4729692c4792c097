/*
 * Sends the program's ordinary operator new and delete through Allocate and Release, which work on
 * malloc and free and consult the globals here. Allocate counts the requests and may refuse one;
 * Release searches a block before freeing it. The classes only set and reset those globals, so
 * their effect reaches the whole program and not just the code under test.
 */
#include "tests/linux/memory/allocations.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace ostrivan::allocations {
namespace {

// Plain globals: the operators below run before main and after it, and must not allocate.
constexpr size_t kMaxTextSize = 256;
char watchedText[kMaxTextSize];
size_t watchedSize = 0;
int freedCopies = 0;

size_t sizeLimit = SIZE_MAX;

size_t requests = 0;
size_t refusedRequest = 0;

void* Allocate(size_t size) {
    ++requests;
    // The count goes up first, so the first request is number 1 and a refusedRequest of 0 matches
    // nothing. Later requests pass again, as the numbers no longer agree.
    if (size > sizeLimit || requests == refusedRequest) {
        throw std::bad_alloc();
    }
    // A successful new may not return null, even for size 0, while malloc(0) may.
    void* memory = std::malloc(std::max<size_t>(size, 1));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void Release(void* memory) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (watchedSize != 0) {
        const auto* bytes = static_cast<const char*>(memory);
        // The search covers the whole block as malloc sized it, so text left behind the part in
        // use is found too.
        const char* end = bytes + malloc_usable_size(memory);
        if (std::search(bytes, end, watchedText, watchedText + watchedSize) != end) {
            ++freedCopies;
        }
    }
    std::free(memory);
}

}  // namespace

FreedCopies::FreedCopies(std::string_view text) {
    watchedSize = std::min(text.size(), kMaxTextSize);
    std::copy_n(text.begin(), watchedSize, watchedText);
    freedCopies = 0;
}

FreedCopies::~FreedCopies() {
    watchedSize = 0;
}

int FreedCopies::Count() const {
    return freedCopies;
}

SizeLimit::SizeLimit(size_t bytes) {
    sizeLimit = bytes;
}

SizeLimit::~SizeLimit() {
    sizeLimit = SIZE_MAX;
}

OneRefusal::OneRefusal(size_t number) {
    requests = 0;
    refusedRequest = number;
}

OneRefusal::~OneRefusal() {
    refusedRequest = 0;
}

size_t OneRefusal::Requests() const {
    return requests;
}

}  // namespace ostrivan::allocations

using ostrivan::allocations::Allocate;
using ostrivan::allocations::Release;

void* operator new(size_t size) {
    return Allocate(size);
}

void* operator new[](size_t size) {
    return Allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* memory) noexcept {
    Release(memory);
}

void operator delete[](void* memory) noexcept {
    Release(memory);
}

void operator delete(void* memory, size_t) noexcept {
    Release(memory);
}

void operator delete[](void* memory, size_t) noexcept {
    Release(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept {
    Release(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    Release(memory);
}

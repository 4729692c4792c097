// What the random generator takes from the system. It is a file of its own so that a test can link another.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrivan::crypto::entropy {

uint32_t CalendarTime();
uint32_t ProcessorTime();

// Fills the buffer from the kernel's generator, or throws.
void Fill(void* buffer, size_t size);

}  // namespace ostrivan::crypto::entropy

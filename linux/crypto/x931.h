// A random generator shaped after ANSI X9.31. Unlike the standard's, its block function is AES-128 decryption, and it
// mixes the last intermediate value into the seed vector once more at the end of a call.
#pragma once

#include <cstdint>

namespace ostrivan::crypto {

// Writes the bits, rounded up to whole bytes, and advances the 16-byte seed vector. It fails only when the kernel gives
// no random bytes or the key setting is malformed.
int PLTX_RNG_X931(uint8_t* seedVector, uint32_t bits, uint8_t* out);

}  // namespace ostrivan::crypto

// AES in counter mode. A counter block is a 12-byte nonce followed by a 32-bit big-endian counter.
#pragma once

#include <cstdint>

namespace ostrivan::crypto {

// Adds one to the counter, modulo 2^32, and returns the block.
uint8_t* incr_iv(uint8_t* counterBlock);

// Encrypts or decrypts a whole message; in and out may be the same buffer. Only the nonce of the initial block is used
// (zeros if it is null): the counter always starts at 1. A key of other than 16, 24 or 32 bytes gives kUnsupportedSize.
int cc_aes_ctr(const uint8_t* key, uint32_t keyLength, const uint8_t* initialBlock, const uint8_t* in, uint32_t length,
               uint8_t* out);

}  // namespace ostrivan::crypto

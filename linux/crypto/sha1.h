// SHA-1 (FIPS 180), streaming and in one call.
#pragma once

#include <cstdint>

namespace ostrivan::crypto {

inline constexpr uint32_t kSha1Size = 20;

struct SHAContext {
    uint32_t state[5];
    uint32_t bitCountLow;
    uint32_t bitCountHigh;
    uint32_t block[16];  // the pending bytes, as they came
    int32_t byteOrder;   // 1 on a big-endian host, where the message words need no swap
};
static_assert(sizeof(SHAContext) == 96);

void SHAInit(SHAContext* context);
void SHAUpdate(SHAContext* context, const uint8_t* data, uint32_t length);
// Spends the context: a new message starts with SHAInit.
void SHAFinal(uint8_t* digest, SHAContext* context);

// Compresses one block, given as the values of its 16 big-endian words.
void SHSTransform(SHAContext* context, const uint32_t* words);

// Stores the value of SHAContext::byteOrder for this host.
void endianTest(int* byteOrder);

int cc_sha1(const uint8_t* data, uint32_t length, uint8_t* digest);

}  // namespace ostrivan::crypto

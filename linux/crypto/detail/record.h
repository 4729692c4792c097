// Between the caller's records and the numbers that the library computes with.
#pragma once

#include "linux/crypto/bignum.h"
#include "linux/crypto/detail/natural.h"

namespace ostrivan::crypto {

struct Integer {
    Words magnitude;
    bool negative;
};

Natural Magnitude(const PLTX_BN* a);
bool IsNegative(const PLTX_BN* a);
void DropTopZeroWords(const PLTX_BN* a);

// Returns kError, with r unchanged, when the value does not fit.
int Store(PLTX_BN* r, Natural magnitude, bool negative = false);

// a + b, where b counts with the given sign in place of its own.
Integer SignedSum(const PLTX_BN* a, const PLTX_BN* b, bool bNegative);

// a mod |modulus|, from 0 to |modulus| - 1 whatever the sign of a.
Words Residue(const PLTX_BN* a, const PLTX_BN* modulus);

// One zeroed block for the caller to free, with room for a header and `count` records; null when memory runs out.
void* AllocateRecords(uint64_t headerSize, uint32_t capacity, uint32_t count);
PLTX_BN* LayOutRecord(void* block, uint64_t headerSize, uint32_t capacity, uint32_t index);

}  // namespace ostrivan::crypto

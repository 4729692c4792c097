// Montgomery multiplication on records, under the rules of bignum.h. For an odd modulus N of n words, R is
// 2^(32 * (n + 1)).
#pragma once

#include "linux/crypto/bignum.h"

namespace ostrivan::crypto {

struct PLTX_MONT {
    uint32_t rBits;  // 32 * n; 0 until a modulus is set
    PLTX_BN* RR;     // R^2 mod N
    PLTX_BN* N;
    PLTX_BN* spare;
    uint32_t Nprime;  // -N^-1 mod 2^32
};

// A context for moduli of up to `capacity` words, or null.
PLTX_MONT* PLTX_MONT_Init(uint32_t capacity);
void PLTX_MONT_Free(PLTX_MONT* context);

// Refuses an even or zero modulus. Records that a context of the caller's own making lacks are created, and are the
// caller's to free.
int PLTX_MONT_Set(PLTX_MONT* context, const PLTX_BN* modulus);

// r = a * b / R, a * a / R and a / R, modulo N.
int PLTX_MONT_Mul(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_MONT* context);
int PLTX_MONT_Sqr(PLTX_BN* r, const PLTX_BN* a, const PLTX_MONT* context);
int PLTX_MONT_Rzn2zn(PLTX_BN* r, const PLTX_BN* a, const PLTX_MONT* context);

}  // namespace ostrivan::crypto

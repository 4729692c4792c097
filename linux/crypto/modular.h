// Modular arithmetic on records, under the rules of bignum.h. The sign of a modulus is ignored; a zero modulus gives
// kError.
#pragma once

#include "linux/crypto/bignum.h"

namespace ostrivan::crypto {

// These reduce the magnitude of a, of a + b and of a * b and keep its sign.
int PLTX_BN_ModRed(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* modulus);
int PLTX_BN_ModAdd(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_BN* modulus);
int PLTX_BN_ModMul(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_BN* modulus);

// The result is never negative.
int PLTX_BN_ModSub(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_BN* modulus);

// kError for a negative a, and also, with r = 0, when there is no inverse.
int PLTX_BN_ModInv(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* modulus);

// kOk when the numbers are coprime, kNegativeAnswer when they are not.
int PLTX_BN_CheckRelativelyPrime(const PLTX_BN* a, const PLTX_BN* b);

// r = base^exponent, from 0 to modulus - 1, for an odd modulus: bit by bit, and by sliding windows. They differ in
// 0^0, which is 0 for the first and 1 for the second. Neither runs in constant time.
int PLTX_BN_ModExp(PLTX_BN* r, const PLTX_BN* base, const PLTX_BN* exponent, const PLTX_BN* modulus);
int PLTX_BN_ModExpWin(PLTX_BN* r, const PLTX_BN* base, const PLTX_BN* exponent, const PLTX_BN* modulus);

}  // namespace ostrivan::crypto

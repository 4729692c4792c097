// The primality test and the random numbers that it takes its bases from.
#pragma once

#include "linux/crypto/bignum.h"

namespace ostrivan::crypto {

// The primes up to 271 and a terminating 0.
extern const uint32_t miniPrimes[59];

// A number below 2^bits from the standard library's rand. It can be predicted: never use it for a secret.
int PLTX_BN_Rand(PLTX_BN* r, uint32_t bits);

// Trial division, then the rounds of Miller and Rabin. kOk means prime, as far as the rounds can tell.
int PLTX_BN_MILLER_RABIN(const PLTX_BN* candidate, int rounds);

}  // namespace ostrivan::crypto

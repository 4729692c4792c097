// Montgomery arithmetic for an odd modulus N of n words. R is 2^(32 * (n + 1)), one word more than usual, and the
// Montgomery form of x is x * R mod N.
#pragma once

#include "linux/crypto/detail/natural.h"

namespace ostrivan::crypto {

// -N^-1 mod 2^32. Throws for an even or zero modulus.
uint32_t NegatedInverse(Natural modulus);

// R^2 mod N.
Words RSquared(Natural modulus);

// a * R^-1 mod N.
Words MontgomeryReduce(Natural a, Natural modulus, uint32_t negatedInverse);

// The above for the length of one exponentiation. It borrows the modulus.
class MontgomeryRing {
public:
    explicit MontgomeryRing(Natural modulus)
        : modulus_(modulus), negatedInverse_(NegatedInverse(modulus)), rSquared_(RSquared(modulus)) {}

    Words Enter(Natural a) const { return Multiply(a, rSquared_); }
    Words Leave(Natural a) const { return MontgomeryReduce(a, modulus_, negatedInverse_); }

    Words Multiply(Natural a, Natural b) const { return Leave(natural::Multiply(a, b)); }
    Words Square(Natural a) const { return Leave(natural::Square(a)); }

    // base^exponent mod N. The base and the result are ordinary numbers below N.
    Words PowerByBits(Natural base, Natural exponent) const;
    Words PowerByWindows(Natural base, Natural exponent) const;

private:
    std::vector<Words> OddPowers(Natural base, uint32_t windowWidth) const;

    Natural modulus_;
    uint32_t negatedInverse_;
    Words rSquared_;
};

}  // namespace ostrivan::crypto

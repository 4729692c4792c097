/*
 * Reduces, adds, subtracts, multiplies and inverts numbers modulo another, and tests whether two
 * numbers are coprime. Each entry point passes its pointers and a lambda with the real work to
 * Guard. The arithmetic ones build their result in temporary words and write r through Store as
 * the last step. Remainders, sums and products reduce a magnitude and then attach the sign, while
 * the difference works on residues.
 */
#include "linux/crypto/modular.h"

#include <utility>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/record.h"

namespace ostrivan::crypto {
namespace {

// The extended Euclidean algorithm; zero when there is no inverse. The signs of its cofactors alternate, so only their
// magnitudes are kept.
Words Inverse(Natural a, Natural modulus) {
    // Up to its sign, each remainder equals its cofactor times a, modulo the modulus. For a = 3
    // and modulus 7, the step 7 = 2 * 3 + 1 gives remainder 1 and cofactor 2 with negative set, so
    // the result is 7 - 2 = 5, and 3 * 5 = 15 = 2 * 7 + 1.
    Words previous = natural::Copy(modulus);
    Words current = natural::Mod(a, modulus);
    Words previousCofactor;
    Words cofactor = natural::Copy(natural::kOne);
    for (bool negative = false; !current.empty(); negative = !negative) {
        if (natural::IsOne(current)) {
            return negative ? natural::Subtract(modulus, cofactor) : cofactor;
        }
        natural::Division step = natural::Divide(previous, current);
        Words nextCofactor = natural::Add(previousCofactor, natural::Multiply(step.quotient, cofactor));
        previous = std::exchange(current, std::move(step.remainder));
        previousCofactor = std::exchange(cofactor, std::move(nextCofactor));
    }
    // The remainders reached 0 without passing 1, as for 4 modulo 6, or the modulus is 1.
    return {};
}

}  // namespace

int PLTX_BN_ModRed(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* modulus) {
    return Guard({r, a, modulus},
                 [&] { return Store(r, natural::Mod(Magnitude(a), Magnitude(modulus)), IsNegative(a)); });
}

int PLTX_BN_ModAdd(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_BN* modulus) {
    return Guard({r, a, b, modulus}, [&] {
        // The sign is put back after the reduction: -5 + 2 modulo 7 gives -3, not 4.
        const Integer sum = SignedSum(a, b, IsNegative(b));
        return Store(r, natural::Mod(sum.magnitude, Magnitude(modulus)), sum.negative);
    });
}

int PLTX_BN_ModSub(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_BN* modulus) {
    return Guard({r, a, b, modulus}, [&] {
        Words minuend = Residue(a, modulus);
        const Words subtrahend = Residue(b, modulus);
        if (natural::Compare(minuend, subtrahend) < 0) {
            // One addition is enough, as both residues are below the modulus, and it keeps
            // Subtract from going below zero: 2 - 5 modulo 7 becomes 2 + 7 - 5 = 4.
            minuend = natural::Add(minuend, Magnitude(modulus));
        }
        return Store(r, natural::Subtract(minuend, subtrahend));
    });
}

int PLTX_BN_ModMul(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_BN* modulus) {
    return Guard({r, a, b, modulus}, [&] {
        const Words product = natural::Multiply(Magnitude(a), Magnitude(b));
        return Store(r, natural::Mod(product, Magnitude(modulus)), IsNegative(a) != IsNegative(b));
    });
}

int PLTX_BN_ModInv(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* modulus) {
    return Guard({r, a, modulus}, [&] {
        if (IsNegative(a)) {
            return kError;
        }
        const Words inverse = Inverse(Magnitude(a), Magnitude(modulus));
        // The store comes before the test for an inverse, so that r becomes 0 when there is none.
        const int stored = Store(r, inverse);
        return inverse.empty() ? kError : stored;
    });
}

int PLTX_BN_CheckRelativelyPrime(const PLTX_BN* a, const PLTX_BN* b) {
    return Guard({a, b}, [&] {
        Words x = natural::Copy(Magnitude(a));
        Words y = natural::Copy(Magnitude(b));
        // Euclid's algorithm, which leaves the greatest common divisor in x. When a < b, the first
        // pass merely swaps them. As y is not zero inside the loop, Mod never divides by zero; 0
        // and 0 end with x = 0 and count as not coprime.
        while (!y.empty()) {
            x = natural::Mod(x, y);
            std::swap(x, y);
        }
        return natural::IsOne(x) ? kOk : kNegativeAnswer;
    });
}

}  // namespace ostrivan::crypto

// Modular exponentiation on records.
#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/montgomery_ring.h"
#include "linux/crypto/detail/record.h"
#include "linux/crypto/modular.h"

namespace ostrivan::crypto {

int PLTX_BN_ModExp(PLTX_BN* r, const PLTX_BN* base, const PLTX_BN* exponent, const PLTX_BN* modulus) {
    return Guard({r, base, exponent, modulus}, [&] {
        const MontgomeryRing ring(Magnitude(modulus));
        const Words reduced = Residue(base, modulus);
        // A base that is a multiple of the modulus gives 0 here before the exponent is looked at,
        // which is why 0^0 is 0 in this function.
        return Store(r, reduced.empty() ? reduced : ring.PowerByBits(reduced, Magnitude(exponent)));
    });
}

int PLTX_BN_ModExpWin(PLTX_BN* r, const PLTX_BN* base, const PLTX_BN* exponent, const PLTX_BN* modulus) {
    return Guard({r, base, exponent, modulus}, [&] {
        const MontgomeryRing ring(Magnitude(modulus));
        // The test for a zero exponent looks only at length, so zero words at the top must go
        // first: a record that holds the single word 0 has length 1.
        DropTopZeroWords(exponent);
        DropTopZeroWords(modulus);
        if (exponent->length == 0) {
            // Every number to the power 0 is 1, which modulo 1 is 0 like everything else.
            return Store(r, natural::IsOne(Magnitude(modulus)) ? Natural() : Natural(natural::kOne));
        }
        // The base is reduced only here, after the zero exponent has been dealt with, so 0^0 never
        // gets this far and yields 1 for a modulus above 1.
        return Store(r, ring.PowerByWindows(Residue(base, modulus), Magnitude(exponent)));
    });
}

}  // namespace ostrivan::crypto

// Signed arithmetic on records.
#include "linux/crypto/bignum.h"
#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/record.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {
namespace {

bool FitsIfWanted(const PLTX_BN* r, Natural value) {
    return r == nullptr || value.size() <= r->capacity;
}

}  // namespace

int PLTX_BN_Add(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b) {
    return Guard({r, a, b}, [&] {
        const Integer sum = SignedSum(a, b, IsNegative(b));
        return Store(r, sum.magnitude, sum.negative);
    });
}

int PLTX_BN_Sub(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b) {
    return Guard({r, a, b}, [&] {
        if (a == b) {
            return PLTX_BN_Clr(r);
        }
        const Integer difference = SignedSum(a, b, !IsNegative(b));
        return Store(r, difference.magnitude, difference.negative);
    });
}

int PLTX_BN_Mul(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b) {
    return Guard({r, a, b}, [&] {
        return Store(r, natural::Multiply(Magnitude(a), Magnitude(b)), IsNegative(a) != IsNegative(b));
    });
}

int PLTX_BN_Div(PLTX_BN* quotient, PLTX_BN* remainder, const PLTX_BN* a, const PLTX_BN* b) {
    return Guard({quotient != nullptr ? quotient : remainder, a, b}, [&] {
        const natural::Division result = natural::Divide(Magnitude(a), Magnitude(b));
        if (!FitsIfWanted(quotient, result.quotient) || !FitsIfWanted(remainder, result.remainder)) {
            return kError;
        }
        const bool aNegative = IsNegative(a);  // storing the quotient may overwrite a
        if (quotient != nullptr) {
            Store(quotient, result.quotient, aNegative != IsNegative(b));
        }
        if (remainder != nullptr) {
            Store(remainder, result.remainder, aNegative);
        }
        return result.remainder.empty() ? kOk : kNegativeAnswer;
    });
}

int PLTX_BN_SHL(PLTX_BN* r, const PLTX_BN* a, uint32_t bits) {
    return Guard({r, a}, [&] {
        if (!Magnitude(a).empty() && bits / kWordBits >= r->capacity) {
            return kError;  // before a huge shift asks for a huge work area
        }
        return Store(r, natural::ShiftLeft(Magnitude(a), bits), IsNegative(a));
    });
}

int PLTX_BN_SHR(PLTX_BN* r, const PLTX_BN* a, uint32_t bits) {
    return Guard({r, a}, [&] { return Store(r, natural::ShiftRight(Magnitude(a), bits), IsNegative(a)); });
}

}  // namespace ostrivan::crypto

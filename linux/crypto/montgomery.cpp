/*
 * Keeps the precomputed values for one modulus in a context and uses them to multiply, square and
 * reduce without long division by that modulus. PLTX_MONT_Set must come first. To multiply a by b,
 * bring each into Montgomery form by multiplying it with RR, multiply the two forms, and leave the
 * form with PLTX_MONT_Rzn2zn: aR * bR / R = abR, and abR / R = ab.
 */
#include "linux/crypto/montgomery.h"

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/montgomery_ring.h"
#include "linux/crypto/detail/record.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {
namespace {

constexpr uint32_t kRecordsPerContext = 3;

bool HasModulus(const PLTX_MONT& context) {
    return context.rBits >= kWordBits && context.N != nullptr;
}

bool CreateMissingRecords(PLTX_MONT& context, uint32_t capacity) {
    for (PLTX_BN** record : {&context.RR, &context.N, &context.spare}) {
        if (*record == nullptr) {
            *record = PLTX_BN_Init(capacity);
            // A new record holds none of the values of the old modulus. Clearing rBits makes
            // HasModulus false, so that PLTX_MONT_Set computes them again instead of returning
            // early.
            context.rBits = 0;
        }
    }
    return context.RR != nullptr && context.N != nullptr && context.spare != nullptr;
}

Words Reduce(Natural a, const PLTX_MONT& context) {
    // A context without a modulus gives zero, which the callers store like another result.
    return HasModulus(context) ? MontgomeryReduce(a, Magnitude(context.N), context.Nprime) : Words();
}

}  // namespace

PLTX_MONT* PLTX_MONT_Init(uint32_t capacity) {
    // The context and its three records share one block, so the single free in PLTX_MONT_Free
    // releases them together. Records that PLTX_MONT_Set creates lie outside it.
    void* block = AllocateRecords(sizeof(PLTX_MONT), capacity, kRecordsPerContext);
    if (block == nullptr) {
        return nullptr;
    }
    const auto record = [&](uint32_t index) { return LayOutRecord(block, sizeof(PLTX_MONT), capacity, index); };
    return new (block) PLTX_MONT{.rBits = 0, .RR = record(0), .N = record(1), .spare = record(2), .Nprime = 0};
}

void PLTX_MONT_Free(PLTX_MONT* context) {
    std::free(context);
}

int PLTX_MONT_Set(PLTX_MONT* context, const PLTX_BN* modulus) {
    return Guard({context, modulus}, [&] {
        // A copy, because modulus may be context->N itself, which is cleared before n is stored.
        const Words n = natural::Copy(Magnitude(modulus));
        const uint32_t negatedInverse = NegatedInverse(n);
        if (!CreateMissingRecords(*context, modulus->capacity) || n.size() > context->N->capacity) {
            return kError;
        }
        // The same modulus again: RR and Nprime already belong to it, and R^2 need not be computed
        // anew.
        if (HasModulus(*context) && PLTX_BN_Cmp(context->N, modulus) == 0) {
            return kOk;
        }
        if (Store(context->RR, RSquared(n)) != kOk) {
            return kError;
        }
        context->rBits = kWordBits * natural::Length(n);
        context->Nprime = negatedInverse;
        PLTX_BN_Clr(context->N);
        return Store(context->N, n);
    });
}

int PLTX_MONT_Mul(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b, const PLTX_MONT* context) {
    return Guard({r, a, b, context}, [&] {
        const Words product = natural::Multiply(Magnitude(a), Magnitude(b));
        return Store(r, Reduce(product, *context), IsNegative(a) != IsNegative(b));
    });
}

int PLTX_MONT_Sqr(PLTX_BN* r, const PLTX_BN* a, const PLTX_MONT* context) {
    return Guard({r, a, context}, [&] { return Store(r, Reduce(natural::Square(Magnitude(a)), *context)); });
}

int PLTX_MONT_Rzn2zn(PLTX_BN* r, const PLTX_BN* a, const PLTX_MONT* context) {
    return Guard({r, a, context}, [&] { return Store(r, Reduce(Magnitude(a), *context), IsNegative(a)); });
}

}  // namespace ostrivan::crypto

// RSA key generation.
#include "linux/crypto/bignum_convert.h"
#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/random_stream.h"
#include "linux/crypto/detail/work_record.h"
#include "linux/crypto/modular.h"
#include "linux/crypto/prime.h"
#include "linux/crypto/rsa.h"

namespace ostrivan::crypto {
namespace {

// The public exponent is one byte shorter than the key, so a key of one byte has none.
constexpr uint32_t kSmallestKeyBits = 16;

// The larger a random candidate, the less likely it is that a composite passes a round.
int PrimalityRounds(uint32_t keyBits) {
    if (keyBits >= 2048) {
        return 3;
    }
    if (keyBits >= 1024) {
        return 5;
    }
    return keyBits >= 240 ? 15 : 30;
}

// The records are large enough for every value, so a step can fail only for want of memory.
void Require(int result) {
    if (result != kOk) {
        // An exception leaves the loops that draw candidates at once, where a failed status would
        // look like one more unsuitable number.
        throw std::bad_alloc();
    }
}

class KeyGenerator {
public:
    explicit KeyGenerator(uint32_t keyBits) : keyBits_(keyBits) {}

    // In words of 32 bits, about twice the length of the key: 129 words for 2048 bits, which
    // themselves take 64.
    uint32_t Capacity() const { return keyBits_ / 16 + 1; }

    // The totient has to be drawn before the public exponent, which is chosen to fit it, and the
    // private exponent is the inverse of the public one modulo the totient. With p = 131 and q =
    // 137 the totient is 130 * 136 = 17680; a public exponent of 3 then gives 11787, as 3 * 11787
    // = 2 * 17680 + 1.
    void Generate(PLTX_BN* modulus, PLTX_BN* publicExponent, PLTX_BN* privateExponent) {
        WorkRecord totient(Capacity());
        do {
            DrawModulus(modulus, totient);
            DrawPublicExponent(publicExponent, totient);
        } while (PLTX_BN_ModInv(privateExponent, publicExponent, totient) != kOk);
    }

private:
    void DrawModulus(PLTX_BN* modulus, PLTX_BN* totient) {
        WorkRecord p(Capacity());
        WorkRecord q(Capacity());
        DrawPrime(p);
        // The primes must differ, because (p - 1)(q - 1) is not the totient of a square.
        do {
            DrawPrime(q);
        } while (PLTX_BN_Cmp(p, q) == 0);

        // The modulus needs the primes themselves, so it is formed before p and q are overwritten
        // with p - 1 and q - 1.
        Require(PLTX_BN_Mul(modulus, p, q));
        Require(PLTX_BN_Sub(p, p, BN_One));
        Require(PLTX_BN_Sub(q, q, BN_One));
        Require(PLTX_BN_Mul(totient, p, q));
    }

    void DrawPrime(PLTX_BN* prime) {
        const uint32_t bits = keyBits_ / 2;
        const auto topBit = static_cast<uint8_t>(1 << (bits - 1) % 8);
        do {
            WipedBytes bytes = random_.Draw((bits + 7) / 8);
            // The last byte is the most significant. For a prime of 12 bits topBit is 8, and the
            // byte ends up between 8 and 15, so the prime has exactly 12 bits. The product of two
            // such primes may still be one bit shorter than the key.
            bytes.back() = static_cast<uint8_t>(bytes.back() % topBit + topBit);
            StoreAsOddNumber(prime, bytes);
        } while (PLTX_BN_MILLER_RABIN(prime, PrimalityRounds(keyBits_)) != kOk);
    }

    void DrawPublicExponent(PLTX_BN* exponent, const PLTX_BN* totient) {
        do {
            // The totient is even, so an even exponent could never be coprime to it; making the
            // number odd saves those draws.
            StoreAsOddNumber(exponent, random_.Draw(keyBits_ / 8 - 1));
        } while (PLTX_BN_Cmp(exponent, BN_One) == 0 || PLTX_BN_Cmp(exponent, totient) >= 0 ||
                 PLTX_BN_CheckRelativelyPrime(exponent, totient) != kOk);
    }

    static void StoreAsOddNumber(PLTX_BN* r, const WipedBytes& lowByteFirst) {
        Require(PLTX_BIN2BN(r, lowByteFirst.data(), static_cast<uint32_t>(lowByteFirst.size())));
        r->data[0] |= 1;
    }

    uint32_t keyBits_;
    RandomStream random_;
};

void HandOut(const PLTX_BN* number, uint32_t size, uint8_t* octets, uint32_t* length) {
    // Each number is written at the full width of the key with zeros in front, and that width is
    // the length reported. The public exponent, being shorter, therefore starts with a zero byte.
    PLTX_I2OSP(number, size, octets);
    if (length != nullptr) {
        *length = size;
    }
}

}  // namespace

int cc_RSA_genKeypair(uint32_t bits, uint8_t* modulus, uint32_t* modulusLength, uint8_t* publicExponent,
                      uint32_t* publicExponentLength, uint8_t* privateExponent, uint32_t* privateExponentLength) {
    return GuardRsa({modulus, publicExponent, privateExponent}, [&] {
        if (bits % 8 != 0 || bits < kSmallestKeyBits) {
            return kError;
        }
        KeyGenerator generator(bits);
        WorkRecord n(generator.Capacity());
        WorkRecord e(generator.Capacity());
        WorkRecord d(generator.Capacity());
        // The caller's buffers are written only after the whole key exists, so a failure up to
        // here leaves them as they were.
        generator.Generate(n, e, d);

        HandOut(n, bits / 8, modulus, modulusLength);
        HandOut(e, bits / 8, publicExponent, publicExponentLength);
        HandOut(d, bits / 8, privateExponent, privateExponentLength);
        return kOk;
    });
}

}  // namespace ostrivan::crypto

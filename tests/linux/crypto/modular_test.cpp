#include "linux/crypto/modular.h"

#include "linux/crypto/montgomery.h"
#include "linux/crypto/prime.h"
#include "tests/linux/crypto/numbers.h"

namespace ostrivan::crypto {
namespace {

TEST(Modular, AgreesWithLibcrypto) {
    Number r;
    for (int i = 0; i < 500; ++i) {
        const Number a = RandomNumber(RandomWord() % 7), b = RandomNumber(RandomWord() % 7);
        const Number n = RandomNumber(2 + RandomWord() % 4);
        const Reference x(a), y(b), m(n), z;
        const auto expectSame = [&](int ours, bool theirsSucceeded) {
            EXPECT_EQ(ours, theirsSucceeded ? 0 : -1);
            EXPECT_EQ(r, theirsSucceeded ? z.Ours() : Number(0));
        };
        expectSame(PLTX_BN_ModRed(r, a, n), BN_nnmod(z, x, m, Reference::Context()));
        expectSame(PLTX_BN_ModAdd(r, a, b, n), BN_mod_add(z, x, y, m, Reference::Context()));
        expectSame(PLTX_BN_ModSub(r, a, b, n), BN_mod_sub(z, x, y, m, Reference::Context()));
        expectSame(PLTX_BN_ModMul(r, a, b, n), BN_mod_mul(z, x, y, m, Reference::Context()));
        expectSame(PLTX_BN_ModInv(r, a, n), BN_mod_inverse(z, x, m, Reference::Context()) != nullptr);

        BN_gcd(z, x, m, Reference::Context());
        EXPECT_EQ(PLTX_BN_CheckRelativelyPrime(a, n), BN_is_one(z) ? 0 : -3);
        ASSERT_FALSE(HasFailure()) << i;
    }
}

TEST(Modular, BothExponentiationsAgreeWithLibcryptoAtEveryWindowWidth) {
    for (int bits : {1, 23, 24, 79, 80, 239, 240, 671, 672}) {
        for (uint32_t words : {1, 5, 32}) {
            const Number base = RandomNumber(words + 1, bits % 2 == 1), modulus = RandomOddNumber(words);
            const Reference exponent(RandomBytes(100)), expected;
            BN_mask_bits(exponent, bits);
            BN_set_bit(exponent, bits - 1);
            BN_mod_exp_simple(expected, Reference(base), exponent, Reference(modulus), Reference::Context());

            for (auto power : {PLTX_BN_ModExp, PLTX_BN_ModExpWin}) {
                const Number r(0, words);
                ASSERT_EQ(power(r, base, exponent.Ours(), modulus), 0);
                ASSERT_EQ(r, expected.Ours()) << bits << " bits, " << words << " words";
            }
        }
    }
}

TEST(Modular, SignsZerosAndUnusableModuli) {
    Number r;
    PLTX_BN_ModRed(r, Number(-10), Number(7));
    EXPECT_EQ(r, Number(-3));
    PLTX_BN_ModExpWin(r, Number(-10), BN_One, Number(7));
    EXPECT_EQ(r, Number(4));
    PLTX_BN_ModExp(r, BN_Zero, BN_Zero, Number(7));
    EXPECT_EQ(r, Number(0));
    PLTX_BN_ModExpWin(r, BN_Zero, BN_Zero, Number(7));
    EXPECT_EQ(r, Number(1));

    for (int result : {PLTX_BN_ModExp(r, BN_One, BN_One, Number(8)), PLTX_BN_ModExpWin(r, BN_One, BN_One, BN_Zero),
                       PLTX_BN_ModRed(r, BN_One, BN_Zero), PLTX_BN_ModInv(r, Number(-3), Number(11))}) {
        EXPECT_EQ(result, -1);
    }
    EXPECT_EQ(r, Number(1));

    // Modulo 1 every residue is 0, also the power 0.
    for (int modulus : {1, -1}) {
        for (auto power : {PLTX_BN_ModExp, PLTX_BN_ModExpWin}) {
            r = Number(5);
            EXPECT_EQ(power(r, Number(3), BN_Zero, Number(modulus)), 0);
            EXPECT_EQ(r, Number(0)) << modulus;
        }
    }
}

TEST(Montgomery, OneContextServesModuliOnBothSidesOfEverySquaringLimit) {
    const std::unique_ptr<PLTX_MONT, decltype(&PLTX_MONT_Free)> context(PLTX_MONT_Init(1025), PLTX_MONT_Free);
    EXPECT_EQ(PLTX_MONT_Set(context.get(), Number(10)), -1);

    for (uint32_t words : {1, 64, 65, 69, 72, 128, 896, 960, 1024, 3}) {
        const Number modulus = RandomOddNumber(words), a = RandomNumber(words), r;
        const Reference n(modulus), expected;
        ASSERT_EQ(PLTX_MONT_Set(context.get(), modulus), 0);

        PLTX_MONT_Mul(r, a, context->RR, context.get());
        BN_mod_lshift(expected, Reference(a), static_cast<int>(32 * (words + 1)), n, Reference::Context());
        ASSERT_EQ(r, expected.Ours()) << words;

        PLTX_MONT_Sqr(r, r, context.get());
        PLTX_MONT_Rzn2zn(r, r, context.get());
        BN_mod_sqr(expected, Reference(a), n, Reference::Context());
        ASSERT_EQ(r, expected.Ours()) << words;
    }
}

TEST(Primes, AgreeWithLibcryptoFromZeroToBeyondTheSquareOfTheTable) {
    for (int64_t first : {0, 76'000, 80'000}) {  // 277 * 277 and 283 * 283 pass the trial division
        for (int64_t n = first; n < first + 1000; ++n) {
            const bool isPrime = BN_check_prime(Reference(Number(n)), Reference::Context(), nullptr) == 1;
            ASSERT_EQ(PLTX_BN_MILLER_RABIN(Number(n), 20), isPrime ? 0 : -1) << n;
        }
    }
    EXPECT_EQ(PLTX_BN_MILLER_RABIN(Reference(FromHex("7F") + Bytes(15, 0xFF)).Ours(), 20), 0);
    EXPECT_EQ(PLTX_BN_MILLER_RABIN(Number(307LL * 613 * 919), 20), -1);  // a Carmichael number
}

TEST(Primes, RandomNumbersReachButNeverPassTheirBitCount) {
    Number r;
    for (int bits : {1, 31, 32, 33}) {
        int longest = 0;
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(PLTX_BN_Rand(r, bits), 0);
            longest = std::max(longest, PLTX_BN_num_bits(r));
        }
        EXPECT_EQ(longest, bits);
    }
    EXPECT_EQ(PLTX_BN_Rand(Number(0, 1), 33), -1);
}

}  // namespace
}  // namespace ostrivan::crypto

/*
 * Draws random numbers and tests numbers for primality. A candidate is first divided by the primes
 * of a table, and only what survives reaches the rounds of Miller and Rabin, which share one
 * Montgomery ring and one splitting of n - 1. The table must come first: it removes the even
 * numbers, for which the splitting fails, and the small ones, for which there may be no base to
 * draw. The bases come from the same generator as PLTX_BN_Rand.
 */
#include "linux/crypto/prime.h"

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/montgomery_ring.h"
#include "linux/crypto/detail/record.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {

// The final 0 stops the loop in SmallFactor. The 2 has to stay, since it is what keeps even
// numbers away from MillerRabin.
const uint32_t miniPrimes[59] = {2,   3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,
                                 53,  59,  61,  67,  71,  73,  79,  83,  89,  97,  101, 103, 107, 109, 113,
                                 127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197,
                                 199, 211, 223, 227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 0};

namespace {

Words RandomWords(uint32_t bits) {
    // rand gives only 31 bits, so a second value is shifted over the first.
    constexpr int kSecondValueShift = 11;
    // bits must be at least 1, or bits - 1 wraps around.
    Words words((bits - 1) / kWordBits + 1);
    for (uint32_t& word : words) {
        word = static_cast<uint32_t>(std::rand());
        word ^= static_cast<uint32_t>(std::rand()) << kSecondValueShift;
    }
    // Cuts the top word to the bits asked for: 40 bits take two words, and the shift by 24 keeps 8
    // bits of the second.
    words.back() &= UINT32_MAX >> (kWordBits - 1 - (bits - 1) % kWordBits);
    return natural::Normalised(std::move(words));
}

// The smallest prime of the table that divides n, or 0.
uint32_t SmallFactor(Natural n) {
    for (const uint32_t* prime = miniPrimes; *prime != 0; ++prime) {
        uint64_t rest = 0;
        for (auto word = n.rbegin(); word != n.rend(); ++word) {
            // Takes the remainder word by word from the top. rest stays below the prime, at most
            // 270, so the shifted value fits in 64 bits.
            rest = (rest << kWordBits | *word) % *prime;
        }
        if (rest == 0) {
            return *prime;
        }
    }
    return 0;
}

// The test of one odd n above the table, where n - 1 = oddPart * 2^twos.
class MillerRabin {
public:
    explicit MillerRabin(Natural n) : n_(n), ring_(n), minusOne_(natural::Subtract(n, natural::kOne)) {
        // For n = 281, n - 1 = 280 = 35 * 2^3, so twos_ is 3 and oddPart_ is 35. The loop ends
        // because n - 1 is not zero.
        while (!natural::Bit(minusOne_, twos_)) {
            ++twos_;
        }
        oddPart_ = natural::ShiftRight(minusOne_, twos_);
    }

    bool PassesRound() const {
        Words y = ring_.PowerByWindows(RandomBase(), oddPart_);
        if (natural::IsOne(y)) {
            return true;
        }
        // A prime gives 1 at once or reaches n - 1 within twos_ - 1 squarings. With n = 281 and
        // base 2, 2^35 leaves 280, which is n - 1, so the round passes without squaring.
        for (uint32_t i = 1; i < twos_ && y != minusOne_; ++i) {
            y = natural::Mod(natural::Square(y), n_);
        }
        return y == minusOne_;
    }

private:
    // From 2 to n - 2: the bases 0, 1 and n - 1 say nothing about n.
    Words RandomBase() const {
        // Values out of range are drawn again rather than reduced. The loop can end only if n is
        // at least 5, which the trial division sees to.
        for (;;) {
            Words base = RandomWords(natural::BitLength(n_));
            if (natural::Compare(base, natural::kOne) > 0 && natural::Compare(base, minusOne_) < 0) {
                return base;
            }
        }
    }

    Natural n_;
    MontgomeryRing ring_;
    Words minusOne_;
    Words oddPart_;
    uint32_t twos_ = 0;
};

}  // namespace

int PLTX_BN_Rand(PLTX_BN* r, uint32_t bits) {
    return Guard({r}, [&] {
        // Zero bits must be refused before bits - 1 is formed. With a capacity of one word, 32
        // bits fit and 33 do not.
        if (bits == 0 || (bits - 1) / kWordBits >= r->capacity) {
            return kError;
        }
        PLTX_BN_Clr(r);
        return Store(r, RandomWords(bits));
    });
}

int PLTX_BN_MILLER_RABIN(const PLTX_BN* candidate, int rounds) {
    return Guard({candidate}, [&] {
        const Natural n = Magnitude(candidate);
        if (IsNegative(candidate) || natural::Compare(n, natural::kOne) <= 0) {
            return kError;
        }
        if (const uint32_t factor = SmallFactor(n); factor != 0) {
            // A prime of the table is its own smallest factor: 7 passes, while 49 has the factor 7
            // and fails.
            return n.size() == 1 && n[0] == factor ? kOk : kError;
        }
        const MillerRabin test(n);
        // With rounds at 0 or below, the trial division alone decides.
        for (int round = 0; round < rounds; ++round) {
            if (!test.PassesRound()) {
                return kError;
            }
        }
        return kOk;
    });
}

}  // namespace ostrivan::crypto

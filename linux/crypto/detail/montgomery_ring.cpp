#include "linux/crypto/detail/montgomery_ring.h"

#include <algorithm>
#include <stdexcept>

#include "linux/crypto/detail/word_steps.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {
namespace {

// A wider window saves multiplications, once the exponent is long enough to pay for the larger table.
uint32_t WindowWidth(uint32_t exponentBits) {
    struct Row {
        uint32_t fewestBits;
        uint32_t width;
    };
    for (const Row& row : {Row{672, 6}, Row{240, 5}, Row{80, 4}, Row{24, 3}}) {
        if (exponentBits >= row.fewestBits) {
            return row.width;
        }
    }
    return 1;
}

struct Window {
    uint32_t length;
    uint32_t value;
};

// The next step of the exponent below bit `end`: a single 0, or the longest run of at most `width` bits that begins and
// ends with a 1.
Window NextWindow(Natural exponent, uint32_t end, uint32_t width) {
    Window window{.length = 1, .value = 0};
    if (!natural::Bit(exponent, end - 1)) {
        return window;
    }
    uint32_t value = 0;
    for (uint32_t length = 1; length <= std::min(width, end); ++length) {
        value = value << 1 | (natural::Bit(exponent, end - length) ? 1 : 0);
        if (value % 2 == 1) {
            window = {length, value};
        }
    }
    return window;
}

}  // namespace

uint32_t NegatedInverse(Natural modulus) {
    if (!natural::Bit(modulus, 0)) {
        throw std::domain_error("The modulus must be odd.");
    }
    // Newton's iteration: each step doubles the number of correct low bits.
    uint32_t inverse = 1;
    while (inverse * modulus[0] != 1) {
        inverse *= 2 - inverse * modulus[0];
    }
    return 0 - inverse;
}

Words RSquared(Natural modulus) {
    return natural::Mod(natural::ShiftLeft(natural::kOne, 2 * kWordBits * (natural::Length(modulus) + 1)), modulus);
}

Words MontgomeryReduce(Natural a, Natural modulus, uint32_t negatedInverse) {
    const uint32_t n = natural::Length(modulus);
    const uint32_t length = std::max(natural::Length(a), 2 * n + 1) + 1;
    Words sum(length);
    std::ranges::copy(a, sum.begin());

    // Each pass adds the multiple of the modulus that clears one more low word.
    for (uint32_t i = 0; i <= n; ++i) {
        const uint32_t carry = one_mul_arm(sum[i] * negatedInverse, modulus.data(), n, &sum[i]);
        RippleCarry(&sum[i + n], length - i - n, carry);
    }
    return natural::Mod(natural::Significant(std::span(sum).subspan(n + 1)), modulus);
}

Words MontgomeryRing::PowerByBits(Natural base, Natural exponent) const {
    const Words factor = Enter(base);
    Words power = Enter(natural::kOne);
    for (uint32_t bit = natural::BitLength(exponent); bit-- > 0;) {
        power = Square(power);
        if (natural::Bit(exponent, bit)) {
            power = Multiply(power, factor);
        }
    }
    return Leave(power);
}

// Entry i is base^(2i + 1) in Montgomery form.
std::vector<Words> MontgomeryRing::OddPowers(Natural base, uint32_t windowWidth) const {
    std::vector<Words> powers = {Enter(base)};
    const Words square = Square(powers.front());
    while (powers.size() < size_t{1} << (windowWidth - 1)) {
        powers.push_back(Multiply(powers.back(), square));
    }
    return powers;
}

Words MontgomeryRing::PowerByWindows(Natural base, Natural exponent) const {
    const uint32_t bits = natural::BitLength(exponent);
    const uint32_t width = WindowWidth(bits);
    const std::vector<Words> oddPowers = OddPowers(base, width);

    Words power = Enter(natural::kOne);
    for (uint32_t end = bits; end > 0;) {
        const Window window = NextWindow(exponent, end, width);
        for (uint32_t i = 0; end != bits && i < window.length; ++i) {
            power = Square(power);
        }
        if (window.value != 0) {
            power = Multiply(power, oddPowers[window.value / 2]);
        }
        end -= window.length;
    }
    return Leave(power);
}

}  // namespace ostrivan::crypto

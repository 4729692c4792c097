// Products and squares of word arrays, by the schoolbook method and by Karatsuba's.
#include <algorithm>

#include "linux/crypto/detail/word_steps.h"
#include "linux/crypto/status.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {
namespace {

constexpr uint32_t kKaratsubaLeafWords = 16;
constexpr uint32_t kSchoolbookSquareWords = 64;

// Karatsuba works in a fixed area on the stack, which bounds its operands. The area is wiped afterwards.
constexpr uint32_t kScratchWords = 6144;
constexpr uint32_t kMaxKaratsubaProductWords = kScratchWords / 7;
constexpr uint32_t kMaxKaratsubaSquareWords = kScratchWords * 2 / 13;

bool Splits(uint32_t n) {
    return n > kKaratsubaLeafWords && n % 2 == 0;
}

bool HalvesDownToLeaves(uint32_t n) {
    while (Splits(n)) {
        n /= 2;
    }
    return n <= kKaratsubaLeafWords;
}

void MultiplySchoolbook(uint32_t* out, const uint32_t* a, uint32_t aLength, const uint32_t* b, uint32_t bLength) {
    std::fill_n(out, aLength, 0);
    for (uint32_t i = 0; i < bLength; ++i) {
        out[aLength + i] = one_mul_arm(b[i], a, aLength, out + i);
    }
}

// out = |a - b|. Returns whether a - b is negative.
bool AbsoluteDifference(const uint32_t* a, const uint32_t* b, uint32_t* out, uint32_t n) {
    const bool negative = compareNumbers(a, b, n) > 0;
    subtract(negative ? b : a, negative ? a : b, out, n);
    return negative;
}

// The last step of Karatsuba. out holds three products of n words each: of the low halves, of the high halves and of
// the differences. Their sum is the middle term, which is added in at half the length.
void AddMiddleTerm(uint32_t* out, uint32_t n, bool differenceProductIsNegative) {
    const uint32_t* low = out;
    const uint32_t* high = out + n;
    uint32_t* middle = out + 2 * n;

    int carry =
        differenceProductIsNegative ? subtract(low, middle, middle, n) : static_cast<int>(AddInPlace(middle, low, n));
    carry += static_cast<int>(AddInPlace(middle, high, n));
    carry += static_cast<int>(AddInPlace(out + n / 2, middle, n));
    RippleCarry(out + n + n / 2, n / 2, static_cast<uint32_t>(carry));
}

}  // namespace

void PLTX_BN_MulKA(const uint32_t* a, const uint32_t* b, uint32_t* out, uint32_t n) {
    if (!Splits(n)) {
        MultiplySchoolbook(out, a, n, b, n);
        return;
    }
    const uint32_t half = n / 2;
    uint32_t* aDifference = out + 6 * n;
    uint32_t* bDifference = aDifference + half;
    const bool aNegative = AbsoluteDifference(a, a + half, aDifference, half);
    const bool bNegative = AbsoluteDifference(b + half, b, bDifference, half);

    PLTX_BN_MulKA(a, b, out, half);
    PLTX_BN_MulKA(a + half, b + half, out + n, half);
    PLTX_BN_MulKA(aDifference, bDifference, out + 2 * n, half);
    AddMiddleTerm(out, n, aNegative != bNegative);
}

void PLTX_BN_SQRKA(const uint32_t* a, uint32_t* out, uint32_t n) {
    if (!Splits(n)) {
        PLTX_BN_Square(a, n, out);
        return;
    }
    const uint32_t half = n / 2;
    uint32_t* difference = out + 6 * n;
    AbsoluteDifference(a, a + half, difference, half);

    PLTX_BN_SQRKA(a, out, half);
    PLTX_BN_SQRKA(a + half, out + n, half);
    PLTX_BN_SQRKA(difference, out + 2 * n, half);
    AddMiddleTerm(out, n, true);
}

// Each cross product counts twice, so it is added once to half the sum of the words' squares.
void PLTX_BN_Square(const uint32_t* a, uint32_t n, uint32_t* out) {
    if (n == 0) {
        return;
    }
    one_sqr_arm(a, n, out);
    ShiftRightInPlace(out, 2 * n, 1);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t carry = one_mul_arm(a[i], a + i + 1, n - i - 1, out + 2 * i + 1);
        RippleCarry(out + n + i, n - i, carry);
    }
    ShiftLeftInPlace(out, 2 * n, 1);
    out[0] |= a[0] & 1;
}

int PLTX_DWD_Mul2(uint32_t* out, const uint32_t* a, uint32_t aLength, const uint32_t* b, uint32_t bLength) {
    const uint32_t n = aLength;
    if (n == bLength && Splits(n) && n % 8 == 0 && n <= kMaxKaratsubaProductWords && HalvesDownToLeaves(n)) {
        ScratchWords<kScratchWords> scratch(7 * n);
        PLTX_BN_MulKA(a, b, scratch.words, n);
        std::copy_n(scratch.words, 2 * n, out);
    } else {
        MultiplySchoolbook(out, a, aLength, b, bLength);
    }
    return kOk;
}

void SquareWords(const uint32_t* a, uint32_t n, uint32_t* out) {
    const uint32_t paddedLength = n % 2 == 0 ? n : n + 3;
    if (n > kSchoolbookSquareWords && std::max(n, paddedLength) <= kMaxKaratsubaSquareWords &&
        HalvesDownToLeaves(paddedLength)) {
        ScratchWords<kMaxKaratsubaSquareWords> padded(paddedLength);
        ScratchWords<kScratchWords> scratch(7 * paddedLength);
        std::fill(std::copy_n(a, n, padded.words), padded.words + paddedLength, 0);
        PLTX_BN_SQRKA(padded.words, scratch.words, paddedLength);
        std::copy_n(scratch.words, 2 * n, out);
    } else {
        PLTX_BN_Square(a, n, out);
    }
}

}  // namespace ostrivan::crypto

/*
 * Provides the single passes over word arrays from which longer products and quotients are put
 * together. Adding and subtracting passes return what leaves the top word, and RippleCarry takes
 * such a carry further up, while the shifts drop what falls out. Nothing here checks a pointer or
 * a length.
 */
#include "linux/crypto/words.h"

#include <numeric>

#include "linux/crypto/detail/word_steps.h"

namespace ostrivan::crypto {

int subtract(const uint32_t* a, const uint32_t* b, uint32_t* out, uint32_t n) {
    int64_t borrow = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t difference = int64_t{a[i]} - b[i] + borrow;
        out[i] = static_cast<uint32_t>(difference);
        // The shift keeps the sign, so this is -1 after a negative difference and 0 otherwise: 0 -
        // 1 stores 0xFFFFFFFF and takes one from the next word.
        borrow = difference >> kWordBits;
    }
    return static_cast<int>(borrow);
}

int compareNumbers(const uint32_t* a, const uint32_t* b, uint32_t n) {
    while (n-- > 0) {
        if (a[n] != b[n]) {
            return a[n] < b[n] ? 1 : -1;
        }
    }
    return 0;
}

// Nearly all the time of an exponentiation is spent in this loop.
uint32_t one_mul_arm(uint32_t w, const uint32_t* a, uint32_t n, uint32_t* accumulator) {
    uint64_t carry = 0;
#pragma GCC unroll 8
    for (uint32_t i = 0; i < n; ++i) {
        // Product, old word and carry come to at most 2^64 - 1, so the sum cannot overflow.
        carry += uint64_t{w} * a[i] + accumulator[i];
        accumulator[i] = static_cast<uint32_t>(carry);
        carry >>= kWordBits;
    }
    return static_cast<uint32_t>(carry);
}

void one_sqr_arm(const uint32_t* a, uint32_t n, uint32_t* out) {
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t square = uint64_t{a[i]} * a[i];
        out[2 * i] = static_cast<uint32_t>(square);
        out[2 * i + 1] = static_cast<uint32_t>(square >> kWordBits);
    }
}

uint32_t PLTX_DIGIT_Gcd(uint32_t a, uint32_t b) {
    return std::gcd(a, b);
}

uint32_t AddInPlace(uint32_t* accumulator, const uint32_t* a, uint32_t n) {
    uint64_t carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        carry += uint64_t{accumulator[i]} + a[i];
        accumulator[i] = static_cast<uint32_t>(carry);
        carry >>= kWordBits;
    }
    return static_cast<uint32_t>(carry);
}

uint32_t RippleCarry(uint32_t* accumulator, uint32_t n, uint32_t carry) {
    for (uint32_t i = 0; i < n && carry != 0; ++i) {
        accumulator[i] += carry;
        // A sum below its addend has wrapped. The carry may be more than 1 at first: 0xFFFFFFFE +
        // 5 leaves 3 and carries 1.
        carry = accumulator[i] < carry ? 1 : 0;
    }
    return carry;
}

void ShiftLeftInPlace(uint32_t* a, uint32_t n, uint32_t bits) {
    // Runs from the top down so that a[n - 1] is still unshifted when it is read.
    while (n-- > 0) {
        const uint64_t pair = uint64_t{a[n]} << kWordBits | (n > 0 ? a[n - 1] : 0);
        a[n] = static_cast<uint32_t>(pair >> (kWordBits - bits));
    }
}

void ShiftRightInPlace(uint32_t* a, uint32_t n, uint32_t bits) {
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t pair = uint64_t{i + 1 < n ? a[i + 1] : 0} << kWordBits | a[i];
        a[i] = static_cast<uint32_t>(pair >> bits);
    }
}

}  // namespace ostrivan::crypto

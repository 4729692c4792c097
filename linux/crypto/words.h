// Arithmetic on bare arrays of 32-bit words, least significant first. Lengths count words; there are no signs.
#pragma once

#include <cstdint>

namespace ostrivan::crypto {

inline constexpr uint32_t kWordBits = 32;

// out = a - b. Returns 0, or -1 when a borrow leaves the top. out may be a or b.
int subtract(const uint32_t* a, const uint32_t* b, uint32_t* out, uint32_t n);

// Mind the order: 1 when a is BELOW b, -1 when it is above, 0 when they are equal.
int compareNumbers(const uint32_t* a, const uint32_t* b, uint32_t n);

// accumulator += w * a. Returns the carry word.
uint32_t one_mul_arm(uint32_t w, const uint32_t* a, uint32_t n, uint32_t* accumulator);

// Writes the square of each word of a into two words of out.
void one_sqr_arm(const uint32_t* a, uint32_t n, uint32_t* out);

uint32_t PLTX_DIGIT_Gcd(uint32_t a, uint32_t b);

// out = a * b, in aLength + bLength words that overlap neither operand.
int PLTX_DWD_Mul2(uint32_t* out, const uint32_t* a, uint32_t aLength, const uint32_t* b, uint32_t bLength);

// The schoolbook square, in 2n words.
void PLTX_BN_Square(const uint32_t* a, uint32_t n, uint32_t* out);

// The Karatsuba product and square, in the first 2n words of out. The rest of out is scratch: it must hold 7n words
// for a product and 6.5n for a square.
void PLTX_BN_MulKA(const uint32_t* a, const uint32_t* b, uint32_t* out, uint32_t n);
void PLTX_BN_SQRKA(const uint32_t* a, uint32_t* out, uint32_t n);

// Writes dividendLength - divisorLength + 1 quotient words and, unless remainder is null, divisorLength remainder
// words. Returns 1 when there is a remainder, 0 when there is none, kError for a zero divisor or a longer quotient.
int PLTX_DWD_Div(uint32_t* quotient, uint32_t* remainder, const uint32_t* dividend, uint32_t dividendLength,
                 const uint32_t* divisor, uint32_t divisorLength);

// a = a mod m. An a that is shorter than m is left alone.
int PLTX_DWD_Classical_REDC(uint32_t* a, uint32_t aLength, const uint32_t* m, uint32_t mLength);

}  // namespace ostrivan::crypto

// In-place steps on word arrays that multiplication, division and reduction share.
#pragma once

#include <cstdint>

namespace ostrivan::crypto {

// Each returns what leaves the top of the n words.
uint32_t AddInPlace(uint32_t* accumulator, const uint32_t* a, uint32_t n);
uint32_t RippleCarry(uint32_t* accumulator, uint32_t n, uint32_t carry);

// By 0 to 31 bits; what is shifted out is lost.
void ShiftLeftInPlace(uint32_t* a, uint32_t n, uint32_t bits);
void ShiftRightInPlace(uint32_t* a, uint32_t n, uint32_t bits);

// out = a * a, in 2n words, by the method that suits the length.
void SquareWords(const uint32_t* a, uint32_t n, uint32_t* out);

}  // namespace ostrivan::crypto

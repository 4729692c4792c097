// Unsigned numbers that size themselves. The functions on records compute with these and store the result last, which
// is why a result may share its record with an operand and why a failure leaves the destination as it was.
#pragma once

#include <cstdint>
#include <span>

#include "linux/crypto/wiped_vector.h"

namespace ostrivan::crypto {

// Least significant word first. Operands and results have no zero word on top, so zero is empty.
using Words = WipedVector<uint32_t>;
using Natural = std::span<const uint32_t>;

namespace natural {

inline constexpr uint32_t kOne[] = {1};

struct Division {
    Words quotient;
    Words remainder;
};

// The same value without its top zero words.
Natural Significant(std::span<const uint32_t> words);
Words Normalised(Words words);

Words Copy(Natural a);
uint32_t Length(Natural a);
uint32_t BitLength(Natural a);
bool Bit(Natural a, uint32_t index);
bool IsOne(Natural a);

// -1, 0 or 1 as a is below, equal to or above b.
int Compare(Natural a, Natural b);

Words Add(Natural a, Natural b);
// a must not be below b.
Words Subtract(Natural a, Natural b);
Words Multiply(Natural a, Natural b);
Words Square(Natural a);
Words ShiftLeft(Natural a, uint32_t bits);
Words ShiftRight(Natural a, uint32_t bits);

// These throw for a zero divisor.
Division Divide(Natural a, Natural b);
Words Mod(Natural a, Natural b);

}  // namespace natural
}  // namespace ostrivan::crypto

// Signed big numbers in records of a fixed capacity.
//
// The caller supplies the result record, which may also be an operand. A result that does not fit gives kError and
// leaves the record as it was; so do a null pointer and exhausted memory. Operands may carry zero words on top;
// arithmetic results never do, and zero is never negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "linux/crypto/status.h"

namespace ostrivan::crypto {

struct PLTX_BN {
    int32_t sign;             // 1 when negative
    mutable uint32_t length;  // words in use; some readers drop top zero words, which leaves the value as it is
    uint32_t capacity;
    uint32_t* data;  // least significant word first
};
static_assert(sizeof(void*) != 4 || sizeof(PLTX_BN) == 16);

extern const PLTX_BN* const BN_One;
extern const PLTX_BN* const BN_Zero;

// The bytes that a record takes with its words behind it.
constexpr uint64_t RecordSize(uint32_t capacity) {
    return sizeof(PLTX_BN) + uint64_t{capacity} * sizeof(uint32_t);
}

// Owns a record, text or byte string that the library returned.
struct DeleteByFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Allocated = std::unique_ptr<T, DeleteByFree>;

// These return one block for the caller to free, or null.
PLTX_BN* PLTX_BN_Init(uint32_t capacity);
PLTX_BN* PLTX_BN_IntInit(uint32_t capacity, uint32_t value);
PLTX_BN** PLTX_BN_MassInit(uint32_t capacity, uint32_t count);

// Lays a zeroed record out in RecordSize(capacity) bytes of the caller's memory.
PLTX_BN* PLTX_BN_Alloc(void* memory, uint32_t capacity);

int PLTX_BN_Clr(PLTX_BN* r);
int PLTX_BN_Copy(PLTX_BN* destination, const PLTX_BN* source);
int PLTX_BN_SetWord(PLTX_BN* r, int32_t value);

// -1, 0 or 1 as a is below, equal to or above b: by magnitude, and by value.
int PLTX_BN_Cmp(const PLTX_BN* a, const PLTX_BN* b);
int PLTX_BN_Cmp_sign(const PLTX_BN* a, const PLTX_BN* b);

int PLTX_BN_isZero(const PLTX_BN* a);
int PLTX_BN_is_bit_set(const PLTX_BN* a, int index);
int PLTX_BN_num_bits(const PLTX_BN* a);
int PLTX_UINT32_num_bits(const uint32_t* value);
int PLTX_INT_num_bits(int value);

int PLTX_BN_Add(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b);
int PLTX_BN_Sub(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b);
int PLTX_BN_Mul(PLTX_BN* r, const PLTX_BN* a, const PLTX_BN* b);

// Truncating division; one of the two results may be null. Returns kNegativeAnswer, with both results stored, when
// there is a remainder.
int PLTX_BN_Div(PLTX_BN* quotient, PLTX_BN* remainder, const PLTX_BN* a, const PLTX_BN* b);

// These shift the magnitude and keep the sign.
int PLTX_BN_SHL(PLTX_BN* r, const PLTX_BN* a, uint32_t bits);
int PLTX_BN_SHR(PLTX_BN* r, const PLTX_BN* a, uint32_t bits);

}  // namespace ostrivan::crypto

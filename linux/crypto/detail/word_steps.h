// In-place steps on word arrays that multiplication, division and reduction share.
#pragma once

#include <cstdint>
#include <cstring>

namespace ostrivan::crypto {

// Each returns what leaves the top of the n words.
uint32_t AddInPlace(uint32_t* accumulator, const uint32_t* a, uint32_t n);
uint32_t RippleCarry(uint32_t* accumulator, uint32_t n, uint32_t carry);

// By 0 to 31 bits; what is shifted out is lost.
void ShiftLeftInPlace(uint32_t* a, uint32_t n, uint32_t bits);
void ShiftRightInPlace(uint32_t* a, uint32_t n, uint32_t bits);

// A work area on the stack that holds parts of the operands: the words in use are wiped when it goes out of scope.
template <uint32_t kWords>
struct ScratchWords {
    explicit ScratchWords(uint32_t wordsInUse) : used(wordsInUse < kWords ? wordsInUse : kWords) {}
    ScratchWords(const ScratchWords&) = delete;
    ScratchWords& operator=(const ScratchWords&) = delete;
    ~ScratchWords() { explicit_bzero(words, used * sizeof(uint32_t)); }

    const uint32_t used;
    uint32_t words[kWords];
};

// out = a * a, in 2n words, by the method that suits the length.
void SquareWords(const uint32_t* a, uint32_t n, uint32_t* out);

}  // namespace ostrivan::crypto

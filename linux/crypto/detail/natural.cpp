/*
 * Arithmetic on unsigned word arrays, mostly a thin layer that sizes a fresh result, hands the
 * words to the raw routines and trims the top. Operands are borrowed and never changed. Trimming
 * every result keeps the top word nonzero, and BitLength and Compare rely on that.
 */
#include "linux/crypto/detail/natural.h"

#include <algorithm>
#include <bit>

#include "linux/crypto/detail/word_steps.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto::natural {

// The result is a view into the same words and must not outlive them.
Natural Significant(std::span<const uint32_t> words) {
    while (!words.empty() && words.back() == 0) {
        words = words.first(words.size() - 1);
    }
    return words;
}

Words Normalised(Words words) {
    words.resize(Significant(words).size());
    return words;
}

Words Copy(Natural a) {
    return Words(a.begin(), a.end());
}

uint32_t Length(Natural a) {
    return static_cast<uint32_t>(a.size());
}

uint32_t BitLength(Natural a) {
    // The words {0, 1} have 32 + 1 = 33 bits.
    return a.empty() ? 0 : kWordBits * (Length(a) - 1) + static_cast<uint32_t>(std::bit_width(a.back()));
}

bool Bit(Natural a, uint32_t index) {
    return index / kWordBits < a.size() && (a[index / kWordBits] >> index % kWordBits & 1) != 0;
}

bool IsOne(Natural a) {
    return Compare(a, kOne) == 0;
}

int Compare(Natural a, Natural b) {
    if (a.size() != b.size()) {
        // More words means a larger number only because neither operand has a zero word on top.
        return a.size() < b.size() ? -1 : 1;
    }
    return -compareNumbers(a.data(), b.data(), Length(a));
}

Words Add(Natural a, Natural b) {
    // The extra word takes the final carry and leaves RippleCarry at least one word even when b is
    // the longer: 0xFFFFFFFF + 1 becomes {0, 1}.
    Words sum(std::max(a.size(), b.size()) + 1);
    std::ranges::copy(a, sum.begin());
    const uint32_t carry = AddInPlace(sum.data(), b.data(), Length(b));
    RippleCarry(&sum[b.size()], Length(sum) - Length(b), carry);
    return Normalised(std::move(sum));
}

Words Subtract(Natural a, Natural b) {
    Words difference(a.size());
    // b is padded with zeros to the length of a, since the routine takes a single length for both.
    std::ranges::copy(b, difference.begin());
    subtract(a.data(), difference.data(), difference.data(), Length(a));
    return Normalised(std::move(difference));
}

Words Multiply(Natural a, Natural b) {
    if (a.size() < b.size()) {
        std::swap(a, b);  // fewer, longer rows
    }
    Words product(a.size() + b.size());
    PLTX_DWD_Mul2(product.data(), a.data(), Length(a), b.data(), Length(b));
    return Normalised(std::move(product));
}

Words Square(Natural a) {
    Words square(2 * a.size());
    SquareWords(a.data(), Length(a), square.data());
    return Normalised(std::move(square));
}

Words ShiftLeft(Natural a, uint32_t bits) {
    if (a.empty()) {
        return {};
    }
    const uint32_t wholeWords = bits / kWordBits;
    // The extra word catches the bits pushed out of the top one. Shifting 1 by 37 skips one word
    // and shifts by 5, which gives {0, 32}.
    Words shifted(wholeWords + a.size() + 1);
    std::ranges::copy(a, &shifted[wholeWords]);
    ShiftLeftInPlace(&shifted[wholeWords], Length(a) + 1, bits % kWordBits);
    return Normalised(std::move(shifted));
}

Words ShiftRight(Natural a, uint32_t bits) {
    // The limit keeps the subspan in range, so a shift past the top gives zero.
    Words shifted = Copy(a.subspan(std::min(bits / kWordBits, Length(a))));
    ShiftRightInPlace(shifted.data(), Length(shifted), bits % kWordBits);
    return Normalised(std::move(shifted));
}

Words Mod(Natural a, Natural b) {
    return Divide(a, b).remainder;
}

}  // namespace ostrivan::crypto::natural

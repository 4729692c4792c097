// Long division (Knuth's algorithm D).
#include <algorithm>
#include <bit>
#include <stdexcept>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/natural.h"
#include "linux/crypto/detail/word_steps.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {
namespace {

// window -= w * divisor, over one word more than the divisor has. Returns whether that went below zero.
bool SubtractMultiple(uint32_t* window, const Words& divisor, uint32_t w) {
    uint64_t owed = 0;
    for (size_t i = 0; i < divisor.size(); ++i) {
        owed += uint64_t{w} * divisor[i];
        const auto low = static_cast<uint32_t>(owed);
        // What is owed to the next word is the high half of the product plus a borrow from this
        // one. It stays within 32 bits, so the top word can settle it.
        owed = (owed >> kWordBits) + (window[i] < low ? 1 : 0);
        window[i] -= low;
    }
    uint32_t& top = window[divisor.size()];
    const bool negative = top < owed;
    top -= static_cast<uint32_t>(owed);
    return negative;
}

// Leaves the remainder in the window. The divisor's top bit is set, so the estimate is at most two too large.
uint32_t NextQuotientWord(uint32_t* window, const Words& divisor) {
    const uint32_t n = natural::Length(divisor);
    const uint64_t top = uint64_t{window[n]} << kWordBits | window[n - 1];
    // Divides the top two words of the window by the divisor's top word; the cap keeps the result
    // in one word. For the window {0, 0, 0x40000000} and the divisor {0xFFFFFFFF, 0x80000000} the
    // estimate is 0x80000000, one too large, and a single round below corrects it to 0x7FFFFFFF.
    auto estimate = static_cast<uint32_t>(std::min<uint64_t>(top / divisor.back(), UINT32_MAX));
    for (bool negative = SubtractMultiple(window, divisor, estimate); negative; --estimate) {
        // A negative window has wrapped around, so adding the divisor back carries out of the top
        // word just when the value is no longer negative.
        negative = RippleCarry(window + n, 1, AddInPlace(window, divisor.data(), n)) == 0;
    }
    return estimate;
}

// The value must not be longer than length, or the fill would start behind its end.
void WritePadded(const Words& value, uint32_t* out, uint32_t length) {
    std::fill(std::ranges::copy(value, out).out, out + length, 0);
}

}  // namespace

natural::Division natural::Divide(Natural a, Natural b) {
    if (b.empty()) {
        throw std::domain_error("Division by zero.");
    }
    // Negative means that a is below b here, the reverse of compareNumbers.
    if (Compare(a, b) < 0) {
        return {.quotient = {}, .remainder = Copy(a)};
    }
    // Shifting both numbers alike keeps the quotient and scales the remainder, which is shifted
    // back at the end. Both must come without leading zero words, since a zero top word would give
    // a shift of 32.
    const auto shift = static_cast<uint32_t>(std::countl_zero(b.back()));
    const Words divisor = ShiftLeft(b, shift);
    Words rest = ShiftLeft(a, shift);
    // The extra word gives the first window its top word.
    rest.resize(a.size() + 1);

    Words quotient(a.size() - b.size() + 1);
    for (size_t i = quotient.size(); i-- > 0;) {
        quotient[i] = NextQuotientWord(&rest[i], divisor);
    }
    return {.quotient = Normalised(std::move(quotient)), .remainder = ShiftRight(Significant(rest), shift)};
}

int PLTX_DWD_Div(uint32_t* quotient, uint32_t* remainder, const uint32_t* dividend, uint32_t dividendLength,
                 const uint32_t* divisor, uint32_t divisorLength) {
    return Guard({quotient, dividend, divisor}, [&] {
        const natural::Division result = natural::Divide(natural::Significant({dividend, dividendLength}),
                                                         natural::Significant({divisor, divisorLength}));
        const uint32_t quotientLength = dividendLength < divisorLength ? 0 : dividendLength - divisorLength + 1;
        // Leading zero words in the divisor can cause this: a 4-word dividend over a 2-word
        // divisor whose top word is 0 may need 4 quotient words, and there is room for 3. Nothing
        // has been written yet.
        if (result.quotient.size() > quotientLength) {
            return kError;
        }
        WritePadded(result.quotient, quotient, quotientLength);
        if (remainder != nullptr) {
            WritePadded(result.remainder, remainder, divisorLength);
        }
        return result.remainder.empty() ? 0 : 1;
    });
}

int PLTX_DWD_Classical_REDC(uint32_t* a, uint32_t aLength, const uint32_t* m, uint32_t mLength) {
    return Guard({a, m}, [&] {
        if (aLength >= mLength) {
            WritePadded(natural::Mod(natural::Significant({a, aLength}), natural::Significant({m, mLength})), a,
                        aLength);
        }
        return kOk;
    });
}

}  // namespace ostrivan::crypto

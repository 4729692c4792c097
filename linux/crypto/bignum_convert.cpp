#include "linux/crypto/bignum_convert.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/hex.h"
#include "linux/crypto/detail/record.h"
#include "linux/crypto/words.h"

namespace ostrivan::crypto {
namespace {

constexpr uint32_t kWordSize = sizeof(uint32_t);
constexpr size_t kHexDigitsPerWord = 8;

uint32_t DivideRoundingUp(uint32_t value, uint32_t unit) {
    return value / unit + (value % unit != 0 ? 1 : 0);
}

// A block of `size` elements and a terminating zero, for the caller to free.
template <typename T>
T* AllocateResult(uint32_t size, uint32_t* length) {
    T* result = static_cast<T*>(std::calloc(size_t{size} + 1, 1));
    *length = result != nullptr ? size : 0;
    return result;
}

char* DigitText(const PLTX_BN* a, uint32_t bitsPerDigit, uint32_t fewestDigits, uint32_t* length) {
    const Natural value = Magnitude(a);
    const uint32_t digits = std::max(fewestDigits, DivideRoundingUp(natural::BitLength(value), bitsPerDigit));
    char* text = AllocateResult<char>(digits, length);
    for (uint32_t i = 0; i < *length; ++i) {
        const uint32_t bit = i * bitsPerDigit;
        const uint32_t word = value.empty() ? 0 : value[bit / kWordBits];
        text[digits - 1 - i] = static_cast<char>('0' + (word >> bit % kWordBits) % (1U << bitsPerDigit));
    }
    return text;
}

}  // namespace

int PLTX_OS2BN(const uint8_t* octets, uint32_t length, PLTX_BN* r) {
    return Guard({octets, r}, [&] {
        Words words(DivideRoundingUp(length, kWordSize));
        for (uint32_t i = 0; i < length; ++i) {
            words[i / kWordSize] |= uint32_t{octets[length - 1 - i]} << 8 * (i % kWordSize);
        }
        words = natural::Normalised(std::move(words));
        if (words.empty() && length > 0) {
            words.push_back(0);  // a string of zero bytes is one zero word
        }
        if (words.size() > r->capacity) {
            return kError;
        }
        PLTX_BN_Clr(r);
        return Store(r, words);
    });
}

int PLTX_I2OSP(const PLTX_BN* a, uint32_t length, uint8_t* octets) {
    return Guard({a, octets}, [&] {
        DropTopZeroWords(a);
        for (uint32_t i = 0; i < length; ++i) {
            const uint32_t word = i / kWordSize < a->length ? a->data[i / kWordSize] : 0;
            octets[length - 1 - i] = static_cast<uint8_t>(word >> 8 * (i % kWordSize));
        }
        return kOk;
    });
}

int PLTX_BN2OS(const PLTX_BN* a, uint32_t length, uint8_t* octets) {
    return Guard({a, octets}, [&] {
        DropTopZeroWords(a);
        const bool fits = DivideRoundingUp(natural::BitLength(Magnitude(a)), 8) <= length;
        return fits && !IsNegative(a) ? PLTX_I2OSP(a, length, octets) : kError;
    });
}

int PLTX_BIN2BN(PLTX_BN* r, const uint8_t* bytes, uint32_t length) {
    return Guard({r, bytes}, [&] {
        const uint32_t words = DivideRoundingUp(length, kWordSize);
        if (words > r->capacity) {
            return kError;
        }
        PLTX_BN_Clr(r);
        std::memcpy(r->data, bytes, length);
        r->length = words;
        return kOk;
    });
}

uint8_t* PLTX_BN2BIN(uint32_t* length, const PLTX_BN* a) {
    uint8_t* bytes = AllocateResult<uint8_t>(a->length * kWordSize, length);
    if (bytes != nullptr) {
        std::memcpy(bytes, a->data, *length);
    }
    return bytes;
}

int PLTX_HEX2BN(const char* text, PLTX_BN* r) {
    return Guard({text, r}, [&] {
        std::string_view rest = text;
        Words words((rest.size() + kHexDigitsPerWord - 1) / kHexDigitsPerWord);
        bool valid = true;
        for (size_t i = 0; valid && i < words.size(); ++i) {
            const std::optional<uint32_t> word = TakeLastHexGroup(rest, kHexDigitsPerWord);
            valid = word.has_value();
            words[i] = word.value_or(0);
        }
        // Leading zeros count towards the length as far as the record has room for them.
        const Natural value = natural::Significant(words);
        const int stored =
            Store(r, words.size() <= r->capacity ? Natural(words) : value, text[0] == '-' && !value.empty());
        return valid ? stored : kError;
    });
}

uint8_t* PLTX_HEXSTR2OS(uint32_t* length, const char* text) {
    if (length != nullptr) {
        *length = 0;
    }
    uint8_t* octets = nullptr;
    Guard({length, text}, [&] {
        const std::optional<WipedBytes> bytes = HexToBytes(text);
        if (bytes && !bytes->empty()) {
            octets = AllocateResult<uint8_t>(static_cast<uint32_t>(bytes->size()), length);
            std::copy_n(bytes->begin(), *length, octets);
        }
        return kOk;
    });
    return octets;
}

char* PLTX_BN2STRBIN(uint32_t* length, const PLTX_BN* a) {
    return DigitText(a, 1, 0, length);
}

char* PLTX_BN2STRFOUR(uint32_t* length, const PLTX_BN* a) {
    return DigitText(a, 2, 1, length);
}

int itochar(int value, char* text, int base) {
    if (base < 2 || base > 10) {
        return kError;
    }
    for (; value > 0; value /= base) {
        *text++ = static_cast<char>('0' + value % base);
    }
    *text = '\0';
    return kOk;
}

void PLTX_PrintBN(const char* label, const PLTX_BN* a) {
    std::printf(IsNegative(a) ? "%15s-%d :" : "%15s %d :", label, static_cast<int>(a->length));
    for (uint32_t i = a->length; i-- > 0;) {
        std::printf("%08x ", a->data[i]);
    }
    std::printf("\n");
}

}  // namespace ostrivan::crypto

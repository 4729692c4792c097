// The library's records beside libcrypto's numbers, which are the reference.
#pragma once

#include <algorithm>
#include <random>

#include <gmock/gmock.h>
#include <openssl/bn.h>

#include "linux/crypto/bignum.h"
#include "tests/linux/support/bytes.h"

namespace ostrivan::crypto {

// Owns a record and passes for a pointer to it.
class Number {
public:
    static constexpr uint32_t kCapacity = 2100;

    Number(int64_t value = 0, uint32_t capacity = kCapacity) : record_(PLTX_BN_Init(capacity)) {
        record_->sign = value < 0;
        for (auto rest = static_cast<uint64_t>(std::abs(value)); rest != 0; rest >>= 32) {
            record_->data[record_->length++] = static_cast<uint32_t>(rest);
        }
    }

    operator PLTX_BN*() const { return record_.get(); }
    PLTX_BN* operator->() const { return record_.get(); }

    std::vector<uint32_t> Words() const { return {record_->data, record_->data + record_->length}; }

    bool operator==(const Number& other) const { return record_->sign == other->sign && Words() == other.Words(); }

    friend void PrintTo(const Number& number, std::ostream* out) {
        *out << (number->sign != 0 ? "-" : "") << testing::PrintToString(number.Words());
    }

private:
    Allocated<PLTX_BN> record_;
};

class Reference {
public:
    Reference() = default;

    explicit Reference(const Number& number) {
        BN_lebin2bn(reinterpret_cast<const uint8_t*>(number->data), static_cast<int>(4 * number->length), *this);
        BN_set_negative(*this, number->sign);
    }

    explicit Reference(const Bytes& octets) { BN_bin2bn(octets.data(), static_cast<int>(octets.size()), *this); }

    operator BIGNUM*() const { return value_.get(); }

    Number Ours() const {
        Number number;
        number->sign = BN_is_negative(*this);
        number->length = static_cast<uint32_t>(BN_num_bits(*this) + 31) / 32;
        BN_bn2lebinpad(*this, reinterpret_cast<uint8_t*>(number->data), static_cast<int>(4 * number->length));
        return number;
    }

    Bytes Octets(size_t size) const {
        Bytes octets(size);
        BN_bn2binpad(*this, octets.data(), static_cast<int>(size));
        return octets;
    }

    static BN_CTX* Context() {
        static const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
        return context.get();
    }

private:
    std::unique_ptr<BIGNUM, decltype(&BN_free)> value_{BN_new(), BN_free};
};

inline uint32_t RandomWord() {
    static std::mt19937 generator(17);
    return static_cast<uint32_t>(generator());
}

inline Bytes RandomBytes(size_t size) {
    Bytes bytes(size);
    std::ranges::generate(bytes, RandomWord);
    return bytes;
}

// Half of its words are extremes, which is where carries and quotient estimates go wrong.
inline Number RandomNumber(uint32_t words, bool negative = false) {
    constexpr uint32_t kExtremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFF};
    Number number;
    while (number->length < words) {
        number->data[number->length++] = RandomWord() % 2 == 0 ? RandomWord() : kExtremes[RandomWord() % 6];
    }
    if (words > 0) {
        number->data[words - 1] = std::max(number->data[words - 1], 1U);
        number->sign = negative;
    }
    return number;
}

inline Number RandomOddNumber(uint32_t words) {
    Number number = RandomNumber(words);
    number->data[0] |= 3;
    return number;
}

}  // namespace ostrivan::crypto

// Unsigned big numbers for one RSA-2048 public-key operation. They live on the stack and are wiped when they end,
// because the base of the operation is a password in a reversible encoding.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ostrivan::portable {

class BigNumber {
public:
    static constexpr size_t kLimbBits = 32;
    static constexpr size_t kMaxOperandBytes = 256;

    BigNumber() = default;
    BigNumber(const BigNumber&) = default;
    BigNumber& operator=(const BigNumber&) = default;
    ~BigNumber();

    // Both big-endian, and at most kMaxOperandBytes long.
    static BigNumber Load(std::span<const uint8_t> bytes);
    void Store(std::span<uint8_t> bytes) const;

    static BigNumber PowerOfTwo(size_t exponent);

    uint32_t Limb(size_t index) const { return limbs_[index]; }
    size_t LimbCount() const { return count_; }
    size_t BitLength() const;
    bool Bit(size_t index) const { return (limbs_[index / kLimbBits] >> index % kLimbBits & 1) != 0; }

    // Adds `value` * `factor`, moved up by `limbShift` limbs.
    void AddProduct(const BigNumber& value, uint32_t factor, size_t limbShift);
    void DropLowLimbs(size_t count);
    // `smaller` must not be above this number.
    void Subtract(const BigNumber& smaller);

    BigNumber operator*(const BigNumber& other) const;
    BigNumber operator%(const BigNumber& divisor) const;
    std::strong_ordering operator<=>(const BigNumber& other) const;

private:
    // Room for the square of the Montgomery radix, which is one limb longer than the modulus.
    static constexpr size_t kCapacity = 2 * (kMaxOperandBytes / sizeof(uint32_t) + 1) + 2;

    void ShiftInBit(bool bit);
    void Trim();

    std::array<uint32_t, kCapacity> limbs_{};  // least significant first; zero from count_ on
    size_t count_ = 0;
};

// base ^ exponent mod modulus; nothing for an even or zero modulus, which has no Montgomery form.
std::optional<BigNumber> ModularPower(const BigNumber& base, const BigNumber& exponent, const BigNumber& modulus);

}  // namespace ostrivan::portable

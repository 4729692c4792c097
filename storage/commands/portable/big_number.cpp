#include "storage/commands/portable/big_number.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "common/secret.h"

namespace ostrivan::portable {
namespace {

// The inverse of an odd number modulo 2^32, by the extended Euclidean algorithm.
uint32_t InverseOfLimb(uint32_t odd) {
    int64_t remainder = int64_t{1} << BigNumber::kLimbBits;
    int64_t nextRemainder = odd;
    int64_t factor = 0;
    int64_t nextFactor = 1;
    while (nextRemainder != 0) {
        const int64_t quotient = remainder / nextRemainder;
        remainder = std::exchange(nextRemainder, remainder - quotient * nextRemainder);
        factor = std::exchange(nextFactor, factor - quotient * nextFactor);
    }
    return static_cast<uint32_t>(factor);
}

// Arithmetic modulo an odd number on values that carry the factor R = 2^(32 * radixLimbs_).
class Montgomery {
public:
    explicit Montgomery(const BigNumber& modulus)
        : modulus_(modulus),
          radixLimbs_(modulus.LimbCount() + 1),
          negatedInverse_(0 - InverseOfLimb(modulus.Limb(0))),
          radixSquared_(BigNumber::PowerOfTwo(2 * radixLimbs_ * BigNumber::kLimbBits) % modulus) {}

    BigNumber Enter(const BigNumber& value) const { return Multiply(value % modulus_, radixSquared_); }
    BigNumber Multiply(const BigNumber& left, const BigNumber& right) const { return Reduce(left * right); }

    // Divides by R.
    BigNumber Reduce(BigNumber value) const {
        for (size_t i = 0; i < radixLimbs_; ++i) value.AddProduct(modulus_, value.Limb(i) * negatedInverse_, i);
        value.DropLowLimbs(radixLimbs_);
        while (value >= modulus_) value.Subtract(modulus_);
        return value;
    }

private:
    BigNumber modulus_;
    size_t radixLimbs_;
    uint32_t negatedInverse_;
    BigNumber radixSquared_;
};

size_t WindowWidth(size_t exponentBits) {
    constexpr std::pair<size_t, size_t> kWidthFromBits[] = {{672, 6}, {240, 5}, {80, 4}, {24, 3}};
    for (const auto& [bits, width] : kWidthFromBits) {
        if (exponentBits >= bits) return width;
    }
    return 1;
}

// base^1, base^3, ... up to the highest power that a window can hold.
std::vector<BigNumber> OddPowers(const Montgomery& field, const BigNumber& base, size_t width) {
    const BigNumber square = field.Multiply(base, base);
    std::vector<BigNumber> powers(size_t{1} << (width - 1), base);
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = field.Multiply(powers[i - 1], square);
    return powers;
}

}  // namespace

BigNumber::~BigNumber() {
    Wipe(limbs_);
}

BigNumber BigNumber::Load(std::span<const uint8_t> bytes) {
    BigNumber number;
    for (size_t i = 0; i < bytes.size(); ++i) {
        number.limbs_.at(i / 4) |= uint32_t{bytes[bytes.size() - 1 - i]} << i % 4 * 8;
    }
    number.Trim();
    return number;
}

void BigNumber::Store(std::span<uint8_t> bytes) const {
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[bytes.size() - 1 - i] = static_cast<uint8_t>(limbs_.at(i / 4) >> i % 4 * 8);
    }
}

BigNumber BigNumber::PowerOfTwo(size_t exponent) {
    BigNumber number;
    number.limbs_.at(exponent / kLimbBits) = uint32_t{1} << exponent % kLimbBits;
    number.Trim();
    return number;
}

size_t BigNumber::BitLength() const {
    return count_ == 0 ? 0 : count_ * kLimbBits - static_cast<size_t>(std::countl_zero(limbs_[count_ - 1]));
}

void BigNumber::AddProduct(const BigNumber& value, uint32_t factor, size_t limbShift) {
    uint64_t carry = 0;
    for (size_t i = 0; i < value.count_ || carry != 0; ++i) {
        uint32_t& limb = limbs_.at(i + limbShift);
        carry += uint64_t{value.limbs_[i]} * factor + limb;
        limb = static_cast<uint32_t>(carry);
        carry >>= kLimbBits;
    }
    Trim();
}

void BigNumber::DropLowLimbs(size_t count) {
    const auto end = std::shift_left(limbs_.begin(), limbs_.end(), static_cast<std::ptrdiff_t>(count));
    std::fill(end, limbs_.end(), 0);
    Trim();
}

void BigNumber::Subtract(const BigNumber& smaller) {
    bool borrow = false;
    for (size_t i = 0; i < count_; ++i) {
        const uint64_t taken = uint64_t{smaller.limbs_[i]} + borrow;
        borrow = taken > limbs_[i];
        limbs_[i] -= static_cast<uint32_t>(taken);
    }
    Trim();
}

BigNumber BigNumber::operator*(const BigNumber& other) const {
    BigNumber product;
    for (size_t i = 0; i < other.count_; ++i) product.AddProduct(*this, other.limbs_[i], i);
    return product;
}

// Long division in base 2, which needs no quotient estimate.
BigNumber BigNumber::operator%(const BigNumber& divisor) const {
    BigNumber remainder;
    for (size_t bit = BitLength(); bit-- > 0;) {
        remainder.ShiftInBit(Bit(bit));
        if (remainder >= divisor) remainder.Subtract(divisor);
    }
    return remainder;
}

std::strong_ordering BigNumber::operator<=>(const BigNumber& other) const {
    return std::lexicographical_compare_three_way(limbs_.rbegin(), limbs_.rend(), other.limbs_.rbegin(),
                                                  other.limbs_.rend());
}

void BigNumber::ShiftInBit(bool bit) {
    uint32_t carry = bit;
    for (size_t i = 0; i <= count_; ++i) carry = std::exchange(limbs_[i], limbs_[i] << 1 | carry) >> (kLimbBits - 1);
    Trim();
}

void BigNumber::Trim() {
    count_ = kCapacity;
    while (count_ > 0 && limbs_[count_ - 1] == 0) --count_;
}

std::optional<BigNumber> ModularPower(const BigNumber& base, const BigNumber& exponent, const BigNumber& modulus) {
    if (!modulus.Bit(0)) return std::nullopt;
    const Montgomery field(modulus);
    const size_t width = WindowWidth(exponent.BitLength());
    const std::vector<BigNumber> oddPowers = OddPowers(field, field.Enter(base), width);

    // Each round takes a lone zero bit, or a window that begins and ends with a set bit, off the top of the exponent.
    BigNumber result = field.Enter(BigNumber::PowerOfTwo(0));
    for (size_t bitsLeft = exponent.BitLength(); bitsLeft > 0;) {
        size_t lowest = bitsLeft - 1;
        if (exponent.Bit(lowest)) {
            lowest = bitsLeft - std::min(width, bitsLeft);
            while (!exponent.Bit(lowest)) ++lowest;
        }
        size_t window = 0;
        for (; bitsLeft > lowest; --bitsLeft) {
            window = window * 2 + exponent.Bit(bitsLeft - 1);
            result = field.Multiply(result, result);
        }
        if (window != 0) result = field.Multiply(result, oddPowers[window / 2]);
    }
    return field.Reduce(result);
}

}  // namespace ostrivan::portable

// The lookup tables of AES, computed at compile time from the definitions in FIPS-197.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace ostrivan::crypto {

using AesTable = std::array<uint32_t, 256>;

namespace aes_tables {

using SBox = std::array<uint8_t, 256>;
using Column = std::array<uint8_t, 4>;

// The product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
    // The x^8 term is left out of the constant, because the cast to eight bits drops the bit that
    // it would cancel.
    constexpr int kReduction = 0x1B;
    uint8_t product = 0;
    // Adds a, doubled once per pass, for each bit set in b. For 0x80 times 0x02 the first pass
    // only turns a into 0x1B, and the second adds that to the product.
    for (; b != 0; b >>= 1) {
        if ((b & 1) != 0) {
            product ^= a;
        }
        a = static_cast<uint8_t>(a << 1 ^ ((a & 0x80) != 0 ? kReduction : 0));
    }
    return product;
}

constexpr SBox MakeSBox() {
    constexpr uint8_t kAffineConstant = 0x63;
    constexpr uint8_t kGenerator = 0x03;
    constexpr uint8_t kGeneratorInverse = 0xF6;

    SBox box{kAffineConstant};  // zero has no inverse and stands for itself
    // value runs through the powers of 3, which are all 255 nonzero bytes, and inverse through
    // those of 0xF6. Since 3 times 0xF6 is 1, the pair multiplies to 1 at every step and no
    // inverse has to be searched for.
    uint8_t value = 1;
    uint8_t inverse = 1;
    // The test comes last because the walk starts and ends at 1. Its first pass sets box[1] to
    // 0x1F ^ 0x63 = 0x7C.
    do {
        box[value] = inverse ^ std::rotl(inverse, 1) ^ std::rotl(inverse, 2) ^ std::rotl(inverse, 3) ^
                     std::rotl(inverse, 4) ^ kAffineConstant;
        value = Multiply(value, kGenerator);
        inverse = Multiply(inverse, kGeneratorInverse);
    } while (value != 1);
    return box;
}

constexpr SBox Invert(const SBox& box) {
    SBox inverse{};
    for (size_t i = 0; i < box.size(); ++i) {
        // No two bytes share a substitute, so each entry is written exactly once; 0x63 leads back
        // to 0.
        inverse[box[i]] = static_cast<uint8_t>(i);
    }
    return inverse;
}

// For each byte, its substitute multiplied by the four factors, rotated right as one word.
constexpr AesTable MakeTable(const SBox& box, const Column& factors, int rotation) {
    AesTable table{};
    for (size_t i = 0; i < table.size(); ++i) {
        uint32_t column = 0;
        // The first factor ends up in the top byte. Byte 0 has the substitute 0x63, which
        // kMixColumns turns into 0xC66363A5; a rotation of 8 makes that 0xA5C66363.
        for (uint8_t factor : factors) {
            column = column << 8 | Multiply(box[i], factor);
        }
        table[i] = std::rotr(column, rotation);
    }
    return table;
}

inline constexpr SBox kSBox = MakeSBox();
inline constexpr SBox kInverseSBox = Invert(kSBox);
inline constexpr Column kMixColumns = {0x02, 0x01, 0x01, 0x03};
// The inverse of the column above: 2*0x0E ^ 3*0x09 ^ 0x0D ^ 0x0B = 1 in the field.
inline constexpr Column kInverseMixColumns = {0x0E, 0x09, 0x0D, 0x0B};
// Puts the bare substitute in all four bytes, for the last round, which mixes no columns.
inline constexpr Column kRepeat = {0x01, 0x01, 0x01, 0x01};

}  // namespace aes_tables

inline constexpr AesTable PLTX_Te0 = aes_tables::MakeTable(aes_tables::kSBox, aes_tables::kMixColumns, 0);
inline constexpr AesTable PLTX_Te1 = aes_tables::MakeTable(aes_tables::kSBox, aes_tables::kMixColumns, 8);
inline constexpr AesTable PLTX_Te2 = aes_tables::MakeTable(aes_tables::kSBox, aes_tables::kMixColumns, 16);
inline constexpr AesTable PLTX_Te3 = aes_tables::MakeTable(aes_tables::kSBox, aes_tables::kMixColumns, 24);
inline constexpr AesTable PLTX_Te4 = aes_tables::MakeTable(aes_tables::kSBox, aes_tables::kRepeat, 0);

inline constexpr AesTable PLTX_Td0 = aes_tables::MakeTable(aes_tables::kInverseSBox, aes_tables::kInverseMixColumns, 0);
inline constexpr AesTable PLTX_Td1 = aes_tables::MakeTable(aes_tables::kInverseSBox, aes_tables::kInverseMixColumns, 8);
inline constexpr AesTable PLTX_Td2 =
    aes_tables::MakeTable(aes_tables::kInverseSBox, aes_tables::kInverseMixColumns, 16);
inline constexpr AesTable PLTX_Td3 =
    aes_tables::MakeTable(aes_tables::kInverseSBox, aes_tables::kInverseMixColumns, 24);
inline constexpr AesTable PLTX_Td4 = aes_tables::MakeTable(aes_tables::kInverseSBox, aes_tables::kRepeat, 0);

// Powers of 2 in the top byte. Doubling 0x80 overflows and is reduced to 0x1B.
inline constexpr std::array<uint32_t, 10> PLTX_rcon = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                                       0x20000000, 0x40000000, 0x80000000, 0x1B000000, 0x36000000};

}  // namespace ostrivan::crypto

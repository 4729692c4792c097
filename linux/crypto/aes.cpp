#include "linux/crypto/aes.h"

#include <algorithm>
#include <bit>

#include "linux/byte_order.h"
#include "linux/crypto/detail/aes_tables.h"
#include "linux/crypto/detail/round_keys.h"
#include "linux/crypto/status.h"

namespace ostrivan::crypto {
namespace {

constexpr int kColumns = 4;

using State = std::array<uint32_t, kColumns>;

// The equivalent inverse cipher has the shape of the cipher; only the tables and the way the rows shift differ.
struct Direction {
    const AesTable& row0;
    const AesTable& row1;
    const AesTable& row2;
    const AesTable& row3;
    const AesTable& sBox;
    int shift;  // row r of a column comes from the column r * shift further on
};

constexpr Direction kForward{PLTX_Te0, PLTX_Te1, PLTX_Te2, PLTX_Te3, PLTX_Te4, 1};
constexpr Direction kInverse{PLTX_Td0, PLTX_Td1, PLTX_Td2, PLTX_Td3, PLTX_Td4, kColumns - 1};

constexpr uint8_t Row(uint32_t column, int row) {
    return static_cast<uint8_t>(column >> (24 - 8 * row));
}

// SubBytes and MixColumns of the column whose four rows are taken from a, b, c and d.
inline uint32_t SubstituteAndMix(const Direction& way, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return way.row0[Row(a, 0)] ^ way.row1[Row(b, 1)] ^ way.row2[Row(c, 2)] ^ way.row3[Row(d, 3)];
}

// SubBytes alone, for the last round.
inline uint32_t Substitute(const Direction& way, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (way.sBox[Row(a, 0)] & 0xFF000000) | (way.sBox[Row(b, 1)] & 0x00FF0000) |
           (way.sBox[Row(c, 2)] & 0x0000FF00) | (way.sBox[Row(d, 3)] & 0x000000FF);
}

uint32_t SubWord(uint32_t word) {
    return Substitute(kForward, word, word, word, word);
}

// The decryption tables include the inverse S-box, which the substitution here cancels.
uint32_t InvMixColumn(uint32_t word) {
    const uint32_t substituted = SubWord(word);
    return SubstituteAndMix(kInverse, substituted, substituted, substituted, substituted);
}

template <const Direction& kWay, auto kTransform>
[[gnu::always_inline]] inline State Round(const State& state, const uint32_t* roundKey) {
    State next;
#pragma GCC unroll 4
    for (int i = 0; i < kColumns; ++i) {
        next[i] =
            roundKey[i] ^ kTransform(kWay, state[i], state[(i + kWay.shift) % kColumns],
                                     state[(i + 2 * kWay.shift) % kColumns], state[(i + 3 * kWay.shift) % kColumns]);
    }
    return next;
}

template <const Direction& kWay>
void Cipher(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    State state;
#pragma GCC unroll 4
    for (int i = 0; i < kColumns; ++i) {
        state[i] = LoadBe32(in + 4 * i) ^ roundKeys[i];
    }
    for (int round = 1; round < rounds; ++round) {
        state = Round<kWay, SubstituteAndMix>(state, roundKeys + kColumns * round);
    }
    state = Round<kWay, Substitute>(state, roundKeys + kColumns * rounds);
#pragma GCC unroll 4
    for (int i = 0; i < kColumns; ++i) {
        StoreBe32(out + 4 * i, state[i]);
    }
}

int EncryptOnce(uint8_t* out, const uint8_t* in, const uint8_t* key, int keyBits) {
    RoundKeys keys;
    PLTX_rijndaelEncrypt(keys.words, PLTX_rijndaelKeySetupEnc(keys.words, key, keyBits), in, out);
    return kOk;
}

int DecryptOnce(uint8_t* out, const uint8_t* in, const uint8_t* key, int keyBits) {
    RoundKeys keys;
    PLTX_rijndaelDecrypt(keys.words, PLTX_rijndaelKeySetupDec(keys.words, key, keyBits), in, out);
    return kOk;
}

}  // namespace

int PLTX_rijndaelKeySetupEnc(uint32_t* roundKeys, const uint8_t* key, int keyBits) {
    if (keyBits != 128 && keyBits != 192 && keyBits != 256) {
        return 0;
    }
    const int keyWords = keyBits / 32;
    const int rounds = keyWords + 6;
    for (int i = 0; i < keyWords; ++i) {
        roundKeys[i] = LoadBe32(key + 4 * i);
    }
    for (int i = keyWords; i < kColumns * (rounds + 1); ++i) {
        uint32_t word = roundKeys[i - 1];
        if (i % keyWords == 0) {
            word = SubWord(std::rotl(word, 8)) ^ PLTX_rcon[i / keyWords - 1];
        } else if (keyBits == 256 && i % keyWords == 4) {
            word = SubWord(word);
        }
        roundKeys[i] = roundKeys[i - keyWords] ^ word;
    }
    return rounds;
}

int PLTX_rijndaelKeySetupDec(uint32_t* roundKeys, const uint8_t* key, int keyBits) {
    const int rounds = PLTX_rijndaelKeySetupEnc(roundKeys, key, keyBits);
    for (int first = 0, last = kColumns * rounds; first < last; first += kColumns, last -= kColumns) {
        std::swap_ranges(roundKeys + first, roundKeys + first + kColumns, roundKeys + last);
    }
    for (int i = kColumns; i < kColumns * rounds; ++i) {
        roundKeys[i] = InvMixColumn(roundKeys[i]);
    }
    return rounds;
}

void PLTX_rijndaelEncrypt(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    Cipher<kForward>(roundKeys, rounds, in, out);
}

void PLTX_rijndaelDecrypt(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    Cipher<kInverse>(roundKeys, rounds, in, out);
}

int PLTX_AES128_Encryption(uint8_t* out, const uint8_t* in, const uint8_t* key) {
    return EncryptOnce(out, in, key, 128);
}

int PLTX_AES128_Decryption(uint8_t* out, const uint8_t* in, const uint8_t* key) {
    return DecryptOnce(out, in, key, 128);
}

int PLTX_AES192_Encryption(uint8_t* out, const uint8_t* in, const uint8_t* key) {
    return EncryptOnce(out, in, key, 192);
}

int PLTX_AES192_Decryption(uint8_t* out, const uint8_t* in, const uint8_t* key) {
    return DecryptOnce(out, in, key, 192);
}

int PLTX_AES256_Encryption(uint8_t* out, const uint8_t* in, const uint8_t* key) {
    return EncryptOnce(out, in, key, 256);
}

int PLTX_AES256_Decryption(uint8_t* out, const uint8_t* in, const uint8_t* key) {
    return DecryptOnce(out, in, key, 256);
}

}  // namespace ostrivan::crypto

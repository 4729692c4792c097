// The AES block cipher (FIPS-197). Input and output of a block may be the same 16 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrivan::crypto {

inline constexpr size_t kAesBlockSize = 16;
inline constexpr size_t kAesMaxRoundKeyWords = 60;

using AesBlock = std::array<uint8_t, kAesBlockSize>;

// Expand a key of 128, 192 or 256 bits into up to kAesMaxRoundKeyWords words and return the number of rounds.
// Any other length gives 0, and the key is not read.
int PLTX_rijndaelKeySetupEnc(uint32_t* roundKeys, const uint8_t* key, int keyBits);
int PLTX_rijndaelKeySetupDec(uint32_t* roundKeys, const uint8_t* key, int keyBits);

void PLTX_rijndaelEncrypt(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void PLTX_rijndaelDecrypt(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);

// One block under a raw key, which is expanded on every call. The output comes first here. The result is always 0.
int PLTX_AES128_Encryption(uint8_t* out, const uint8_t* in, const uint8_t* key);
int PLTX_AES128_Decryption(uint8_t* out, const uint8_t* in, const uint8_t* key);
int PLTX_AES192_Encryption(uint8_t* out, const uint8_t* in, const uint8_t* key);
int PLTX_AES192_Decryption(uint8_t* out, const uint8_t* in, const uint8_t* key);
int PLTX_AES256_Encryption(uint8_t* out, const uint8_t* in, const uint8_t* key);
int PLTX_AES256_Decryption(uint8_t* out, const uint8_t* in, const uint8_t* key);

}  // namespace ostrivan::crypto

// The encodings of PKCS #1, with SHA-1 as the only hash. k is the length of the modulus in bytes, and em the encoded
// message. A null pointer or another hash gives kError, exhausted memory kNoMemory.
#pragma once

#include <cstdint>

#include "linux/crypto/status.h"

namespace ostrivan::crypto {

// A hash identifier of 0 means the same.
inline constexpr int PLTX_HASH_SHA1 = 1022;

// The DER encoding of a SHA-1 DigestInfo, up to the digest.
inline constexpr uint8_t PLTX_DER_SHA1[15] = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                              0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};

int PLTX_MGF1(int hashId, uint8_t* mask, const uint8_t* seed, uint32_t seedLength, uint32_t maskLength);

// Paddings for encryption. A message may have k - 11 bytes in version 1.5 (more gives kUnsupportedSize) and k - 42 in
// OAEP (more gives kError). The decoders take em with or without its leading zero byte; messageLength may be null.
int PLTX_Enpad_Rsaes_pkcs15(uint8_t* em, const uint8_t* message, uint32_t messageLength, uint32_t k);
int PLTX_Depad_Rsaes_pkcs15(uint8_t* message, uint32_t* messageLength, const uint8_t* em, uint32_t emLength,
                            uint32_t k);
int PLTX_Enpad_Rsaes_oaep(uint8_t* em, const uint8_t* message, uint32_t messageLength, uint32_t k, int hashId);
int PLTX_Depad_Rsaes_oaep(uint8_t* message, uint32_t* messageLength, const uint8_t* em, uint32_t emLength, uint32_t k,
                          int hashId);

// Encodings for signatures. The first two are one function. The checks return kValid or kInvalid.
int PLTX_EMSA_PKCS1_v1_5_Encode(uint8_t* em, uint32_t k, const uint8_t* hash, uint32_t hashLength, int hashId);
int PLTX_Enpad_Rsassa_pkcs15(uint8_t* em, uint32_t k, const uint8_t* hash, uint32_t hashLength, int hashId);
int PLTX_Depad_Rsassa_pkcs15(const uint8_t* em, uint32_t emLength, const uint8_t* hash, uint32_t hashLength,
                             int hashId);
int PLTX_Enpad_Rsassa_pss(uint8_t* em, uint32_t modulusBits, const uint8_t* hash, uint32_t hashLength, uint32_t k,
                          int hashId);
int PLTX_Depad_Rsassa_pss(const uint8_t* em, uint32_t modulusBits, const uint8_t* hash, uint32_t hashLength, uint32_t k,
                          int hashId);

}  // namespace ostrivan::crypto

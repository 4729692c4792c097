// RSA keys and signatures. Every number is an octet string, most significant byte first. Length outputs may be null.
#pragma once

#include <cstdint>

#include "linux/crypto/pkcs1.h"

namespace ostrivan::crypto {

// An algorithm word has the scheme in its low 16 bits and the hash identifier in its high 16 bits.
inline constexpr uint32_t PLTX_RSASSA_PKCS1_V15 = 1133;
inline constexpr uint32_t PLTX_RSASSA_PSS = 1134;
inline constexpr uint32_t PLTX_RSA_NO_PADDING = 1204;

// Writes three strings of bits / 8 bytes. The size must be a multiple of 8 and at least 16. The public exponent is a
// random number nearly as long as the modulus.
int cc_RSA_genKeypair(uint32_t bits, uint8_t* modulus, uint32_t* modulusLength, uint8_t* publicExponent,
                      uint32_t* publicExponentLength, uint8_t* privateExponent, uint32_t* privateExponentLength);

// Writes a signature as long as the modulus. The message is a SHA-1 digest, except without padding, where it is any
// number below the modulus.
int cc_RSA_sign(uint32_t algorithm, const uint8_t* modulus, uint32_t modulusLength, const uint8_t* privateExponent,
                uint32_t exponentLength, const uint8_t* message, uint32_t messageLength, uint8_t* signature,
                uint32_t* signatureLength);

// kOk says only that the check was made: the signature is good when the verdict is kValid.
int cc_RSA_verify(uint32_t algorithm, const uint8_t* modulus, uint32_t modulusLength, const uint8_t* publicExponent,
                  uint32_t exponentLength, const uint8_t* message, uint32_t messageLength, const uint8_t* signature,
                  uint32_t signatureLength, int* verdict);

}  // namespace ostrivan::crypto

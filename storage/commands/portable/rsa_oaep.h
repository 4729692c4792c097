// RSAES-OAEP (RFC 8017, 7.1.1) with a 2048-bit key, SHA-256 as the hash and in MGF1, and an empty label.
#pragma once

#include <array>

#include "common/bytes.h"

namespace ostrivan::portable {

using RsaBlock = std::array<uint8_t, 256>;

inline constexpr int kRsaDone = 0;
inline constexpr int kRsaBadArgument = -1;  // the message is too long, or the key has the wrong size
inline constexpr int kRsaNoMemory = -2;
inline constexpr int kRsaNoInverse = -3012;  // the modulus is even or zero

// Modulus, exponent and ciphertext are big-endian. Throws when the system has no random numbers to give.
int RsaOaepEncrypt(ByteView modulus, ByteView exponent, ByteView message, RsaBlock& ciphertext);

}  // namespace ostrivan::portable

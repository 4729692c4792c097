// The hashing and masking that OAEP and PSS share.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>

#include "linux/byte_order.h"
#include "linux/crypto/sha1.h"

namespace ostrivan::crypto {

using Digest = std::array<uint8_t, kSha1Size>;

bool IsSha1(int hashId);

// SHA-1 of the pieces, one after the other.
Digest Hash(std::initializer_list<ByteSpan> pieces);

// target ^= MGF1(seed).
void ApplyMask(std::span<uint8_t> target, ByteSpan seed);

// A data block ends in any number of zero bytes, the separator and a payload.
inline constexpr uint8_t kPayloadSeparator = 0x01;
void PlacePayload(std::span<uint8_t> block, ByteSpan payload);
std::optional<ByteSpan> FindPayload(ByteSpan block);

}  // namespace ostrivan::crypto

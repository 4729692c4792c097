// The blocks that the bridges of all portable drives have in common (KivN07 and KivA07), whichever way they travel.
#pragma once

#include <optional>

#include "common/bytes.h"

namespace ostrivan::portable {

inline constexpr size_t kBlockSize = 512;

Bytes ShadowBeginBlock(uint32_t areaSize, uint8_t access);
Bytes ShadowEndBlock();
// Nothing unless the version has its 8 bytes and the trailer fits.
std::optional<Bytes> ShadowFinishBlock(ByteView version, ByteView trailer = {});

// The serial number is sent only when one of the values is not 0.
Bytes FactoryResetBlock(ByteView serialNumber, uint32_t first, uint32_t second);

// The number in an image-version field; 0 unless the field is 8 bytes framed by two 'V's.
uint32_t ImageVersionOf(ByteView field);

}  // namespace ostrivan::portable

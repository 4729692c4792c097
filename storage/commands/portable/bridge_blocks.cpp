#include "storage/commands/portable/bridge_blocks.h"

#include "interfaces/storage/portable_ssd.h"

namespace ostrivan::portable {
namespace {

enum ShadowAction : uint8_t { kShadowBegin = 1, kShadowEnd = 2, kShadowFinish = 3 };
constexpr size_t kAreaMebibytesOffset = 16;
constexpr size_t kAccessOffset = 32;
constexpr size_t kVersionOffset = 48;
constexpr size_t kTrailerOffset = kVersionOffset + kImageVersionSize;
static_assert(kTrailerOffset + kMaxImageTrailerSize == kBlockSize);

enum ResetAction : uint8_t { kPlainReset = 1, kResetWithValues = 2 };
constexpr size_t kSerialOffset = 16;
constexpr size_t kSerialSize = 20;
constexpr size_t kFirstValueOffset = 64;
constexpr size_t kSecondValueOffset = 68;

Bytes BlockFor(uint8_t action) {
    Bytes block(kBlockSize);
    block[0] = action;
    return block;
}

}  // namespace

Bytes ShadowBeginBlock(uint32_t areaSize, uint8_t access) {
    Bytes block = BlockFor(kShadowBegin);
    ByteWriter(block).Le32(kAreaMebibytesOffset, areaSize >> 20).U8(kAccessOffset, access);
    return block;
}

Bytes ShadowEndBlock() {
    return BlockFor(kShadowEnd);
}

std::optional<Bytes> ShadowFinishBlock(ByteView version, ByteView trailer) {
    if (version.size() != kImageVersionSize || trailer.size() > kMaxImageTrailerSize) return std::nullopt;
    Bytes block = BlockFor(kShadowFinish);
    ByteWriter(block).Copy(kVersionOffset, version).Copy(kTrailerOffset, trailer);
    return block;
}

Bytes FactoryResetBlock(ByteView serialNumber, uint32_t first, uint32_t second) {
    if (first == 0 && second == 0) return BlockFor(kPlainReset);
    Bytes block = BlockFor(kResetWithValues);
    for (size_t i = 0; i < kSerialSize; ++i) {
        block[kSerialOffset + i] = i < serialNumber.size() && serialNumber[i] != 0 ? serialNumber[i] : ' ';
    }
    ByteWriter(block).Le32(kFirstValueOffset, first).Le32(kSecondValueOffset, second);
    return block;
}

uint32_t ImageVersionOf(ByteView field) {
    const bool framed = field.size() == kImageVersionSize && field.front() == 'V' && field.back() == 'V';
    return framed ? field.Be32(1) : 0;
}

}  // namespace ostrivan::portable

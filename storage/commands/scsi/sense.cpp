#include "storage/commands/scsi/sense.h"

#include <algorithm>

#include "common/bytes.h"
#include "common/log.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"Kiv";

constexpr std::uint8_t kResponseCodeMask = 0x7F;
constexpr std::uint8_t kSenseKeyMask = 0x0F;
constexpr std::size_t kDescriptorsLength = 7;
constexpr std::size_t kDescriptors = 8;

SenseInfo ParseDescriptorFormat(ByteView sense) {
    const std::size_t length = std::min<std::size_t>(sense.U8(kDescriptorsLength), sense.size() - kDescriptors);
    return {
        .responseCode = kSenseDescriptorFormat,
        .senseKey = sense.U8(1) & kSenseKeyMask,
        .asc = sense.U8(2),
        .ascq = sense.U8(3),
        .descriptors = sense.Sub(kDescriptors, length).ToBytes(),
    };
}

SenseInfo ParseFixedFormat(ByteView sense) {
    return {
        .responseCode = kSenseFixedFormat,
        .senseKey = sense.U8(2) & kSenseKeyMask,
        .asc = sense.U8(12),
        .ascq = sense.U8(13),
    };
}

}  // namespace

SenseInfo SCSICommandBase::_ParseSense(const std::uint8_t* sense) {
    const ByteView bytes(sense, kSenseBufferSize);
    const std::int32_t responseCode = bytes.U8(0) & kResponseCodeMask;
    SenseInfo info;
    switch (responseCode) {
        case kSenseDescriptorFormat:
        case kSenseDescriptorFormatDeferred: info = ParseDescriptorFormat(bytes); break;
        case kSenseFixedFormat:
        case kSenseFixedFormatDeferred:
            info = ParseFixedFormat(bytes);
            LOG_ERROR(L"Fixed format returned, sense key: 0x" << std::hex << info.senseKey);
            break;
        default: return {};
    }
    info.deferred = responseCode == kSenseFixedFormatDeferred || responseCode == kSenseDescriptorFormatDeferred;
    return info;
}

}  // namespace ostrivan

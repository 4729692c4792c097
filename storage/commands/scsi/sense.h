// SCSI sense data: why a command ended with CHECK CONDITION.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrivan {

// Every transport keeps this many sense bytes.
inline constexpr std::size_t kSenseBufferSize = 32;

inline constexpr std::int32_t kSenseFixedFormat = 0x70;
inline constexpr std::int32_t kSenseFixedFormatDeferred = 0x71;
inline constexpr std::int32_t kSenseDescriptorFormat = 0x72;
inline constexpr std::int32_t kSenseDescriptorFormatDeferred = 0x73;
inline constexpr std::int32_t kSenseKeyNoSense = 0;
inline constexpr std::int32_t kSenseKeyRecoveredError = 1;
inline constexpr std::int32_t kSenseKeyNotReady = 2;
inline constexpr std::int32_t kSenseKeyMediumError = 3;
inline constexpr std::int32_t kSenseKeyHardwareError = 4;
inline constexpr std::int32_t kSenseKeyIllegalRequest = 5;
inline constexpr std::int32_t kSenseKeyUnitAttention = 6;
inline constexpr std::int32_t kSenseKeyDataProtect = 7;
inline constexpr std::int32_t kSenseKeyAbortedCommand = 0x0B;

struct SenseInfo {
    std::int32_t responseCode = 0;  // one of the two formats, or 0 when the data is in neither
    bool deferred = false;          // the error belongs to an earlier command
    std::int32_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    std::vector<std::uint8_t> descriptors;  // descriptor format only
};

// What all classes that send SCSI commands share.
class SCSICommandBase {
public:
    // `sense` points to kSenseBufferSize bytes. Deferred errors (71h, 73h) are read as their format's current ones.
    static SenseInfo _ParseSense(const std::uint8_t* sense);
};

}  // namespace ostrivan

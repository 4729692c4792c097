/*
 * Turns two raw Security Receive answers into a protocol list and a lock verdict. The second
 * parser walks a chain of variable-length features, and an answer too short to hold anything gives
 * an empty or unlocked result.
 */
#include "linux/nvme/security_protocol.h"

#include <algorithm>

#include "linux/byte_order.h"

namespace ostrivan {
namespace {

constexpr size_t kListLengthOffset = 6;
constexpr size_t kListOffset = 8;

constexpr size_t kDiscoveryHeaderSize = 48;
constexpr size_t kFeatureHeaderSize = 4;
constexpr size_t kFeatureLengthOffset = 3;

constexpr uint16_t kLockingFeature = 0x0002;
constexpr size_t kLockingFlagsOffset = 4;
constexpr uint8_t kLockingEnabled = 1 << 1;

constexpr uint16_t kSingleUserModeFeature = 0x0201;
constexpr size_t kSingleUserFlagsOffset = 8;
constexpr uint8_t kAnyOrAllRanges = 1 << 0 | 1 << 1;

// A flag past the end of the answer counts as clear.
bool HasFlag(ByteSpan feature, size_t offset, uint8_t mask) {
    return offset < feature.size() && (feature[offset] & mask) != 0;
}

}  // namespace

SCSISecurityProtocol::ProtocolList SCSISecurityProtocol::ProtocolList::ParseSupportedProtocolIn(const uint8_t* data,
                                                                                                uint32_t length) {
    // This also keeps the subtraction below from wrapping.
    if (length <= kListOffset) {
        return {};
    }
    // The reported length is capped by what was received: with 512 bytes, a report of 600 gives
    // 504 entries.
    const size_t count = std::min<size_t>(Be16At({data, length}, kListLengthOffset), length - kListOffset);
    return {.supportedProtocols = {data + kListOffset, data + kListOffset + count}};
}

// An operating system's hardware encryption enables locking and puts the ranges into single user mode.
SCSISecurityProtocol::Discovery SCSISecurityProtocol::Discovery::ParseLevel_0_Discovery(const uint8_t* data,
                                                                                        uint32_t length) {
    for (size_t offset = kDiscoveryHeaderSize; offset + kFeatureHeaderSize <= length;) {
        const ByteSpan feature = ByteSpan(data, length).subspan(offset);
        const uint16_t code = Be16At(feature, 0);
        // Locking that is off settles the verdict as unlocked, provided this feature comes before
        // the single user one.
        if (code == kLockingFeature && !HasFlag(feature, kLockingFlagsOffset, kLockingEnabled)) {
            break;
        }
        if (code == kSingleUserModeFeature) {
            return {.eDriveLocked = HasFlag(feature, kSingleUserFlagsOffset, kAnyOrAllRanges)};
        }
        // The length byte leaves out the header: 12 advances by 16, and even zero advances by 4,
        // so the walk ends.
        offset += kFeatureHeaderSize + ByteAt(feature, kFeatureLengthOffset);
    }
    return {};
}

}  // namespace ostrivan

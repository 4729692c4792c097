// The vendor SCSI commands with which the maker's USB bridges tell about themselves and about their drive.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace ostrivan {

// Tunnels an NVMe Identify (06h) to the drive; `cns` says of what.
constexpr std::array<uint8_t, 16> BridgeIdentifyCdb(uint8_t cns) {
    return {0xE6, 0x06, 0x00, cns};
}

// Reads the part of the bridge's own memory that holds its firmware version.
inline constexpr uint8_t kBridgeVersionCdb[6] = {0xE4, 0x07, 0x00, 0x07, 0xF0, 0x00};
inline constexpr size_t kBridgeVersionAnswerSize = 512;

// Six hexadecimal digits.
inline std::string BridgeVersionOf(ByteView answer) {
    constexpr size_t kOffset = 3;
    constexpr size_t kSize = 3;
    return ToHex(answer.Sub(kOffset, kSize));
}

}  // namespace ostrivan

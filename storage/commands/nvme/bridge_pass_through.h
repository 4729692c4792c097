// How the portable drive's USB bridge carries an NVMe admin command: as three vendor SCSI commands, for the
// submission entry, the data and the completion entry.
#pragma once

#include <array>
#include <cstdint>

namespace ostrivan {

enum class BridgePhase : std::uint8_t { Command = 0x80, Data = 0x81, Completion = 0x82 };

// Of the NVMe command's data; the same in all three phases.
enum class BridgeDirection : std::uint8_t { None = 0, FromDrive = 1, ToDrive = 2 };

// `length` is the number of bytes that this phase moves.
std::array<std::uint8_t, 16> MakeBridgePhaseCdb(BridgePhase phase, BridgeDirection direction, std::uint32_t length);

}  // namespace ostrivan

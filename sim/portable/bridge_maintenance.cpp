/*
 * Hooks the bridge's commands into the drive's SCSI handling, one handler per opcode. A handler
 * returns true once it has dealt with a command, also by refusing it. The handlers keep a pointer
 * to this object, so it must stay where it is for as long as the drive may call them.
 */
#include "sim/portable/bridge_maintenance.h"

#include <algorithm>
#include <numeric>

namespace ostrivan::sim::portable {
namespace {

constexpr size_t kConfigSize = 128;
constexpr uint8_t kChipInquirySize = 38;
constexpr size_t kAsicTypeOffset = 36;
constexpr size_t kFrameOverhead = 4;  // the length, the marker and the checksum

}  // namespace

BridgeMaintenance::BridgeMaintenance(Drive& drive, uint8_t marker) : firmwareMarker(marker), config(kConfigSize) {
    // Fills the configuration with 1 to 128, so that a shifted or shortened copy differs from it.
    std::iota(config.begin(), config.end(), uint8_t{1});
    drive.OnScsi(kInquiry, [this](ScsiCommand& command) { return AnswerChipInquiry(command); });
    for (const uint8_t opcode : {kReadConfig, kWriteConfig, kWriteFirmware, kRelink}) {
        drive.OnScsi(opcode, [this, opcode](ScsiCommand& command) {
            // The opcode followed by five zeros is the one form accepted; a set field or a longer
            // CDB is refused.
            if (!std::ranges::equal(command.cdb, Bytes{opcode, 0, 0, 0, 0, 0})) {
                command.Refuse(kInvalidFieldInCdb);
            } else if (!Execute(command)) {
                command.Refuse(kInvalidFieldInParameters);
            }
            return true;
        });
    }
}

// Any other INQUIRY is the drive's.
bool BridgeMaintenance::AnswerChipInquiry(ScsiCommand& command) const {
    if (!std::ranges::equal(command.cdb, Bytes{kInquiry, 0, 0, 0, kChipInquirySize, 0})) return false;
    Bytes data(kChipInquirySize);
    ByteWriter(data).Le16(kAsicTypeOffset, asicType);
    command.Answer(data);
    return true;
}

bool BridgeMaintenance::Execute(ScsiCommand& command) {
    switch (command.cdb[0]) {
        // The answer is given before the length counts: a host that asks for other than 128 bytes
        // is still refused.
        case kReadConfig: command.Answer(config); return command.dataIn.size() == kConfigSize;
        case kWriteConfig:
            if (command.dataOut.size() != kConfigSize) return false;
            config = command.dataOut.ToBytes();
            return true;
        case kWriteFirmware: return AcceptFirmware(command.dataOut);
        // Just kRelink is left, as the constructor registers no other opcode for Execute. It moves
        // no data in either direction.
        default:
            if (!command.dataIn.empty() || !command.dataOut.empty()) return false;
            ++relinks;
            return true;
    }
}

bool BridgeMaintenance::AcceptFirmware(ByteView frame) {
    // A frame is a little-endian length, the image, the marker and the checksum: an image of 10
    // bytes makes a frame of 14 that starts with 0A 00. An empty image is refused.
    if (frame.size() <= kFrameOverhead || frame.Le16(0) != frame.size() - kFrameOverhead) return false;
    const ByteView image = frame.Sub(sizeof(uint16_t), frame.Le16(0));
    // The low byte of the sum: F0h and 20h add up to 110h, which leaves 10h.
    const auto sum = static_cast<uint8_t>(std::accumulate(image.begin(), image.end(), 0u));
    if (frame.U8(frame.size() - 2) != firmwareMarker || frame.back() != sum) return false;
    firmware = image.ToBytes();
    return true;
}

}  // namespace ostrivan::sim::portable

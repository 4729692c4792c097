// The plain SCSI commands of a portable drive's USB bridge: its chip type, its configuration, its firmware and relink.
#pragma once

#include "sim/drive.h"

namespace ostrivan::sim::portable {

class BridgeMaintenance {
public:
    enum Request : uint8_t {
        kInquiry = 0x12,
        kReadConfig = 0xE0,
        kWriteConfig = 0xE1,
        kWriteFirmware = 0xE3,
        kRelink = 0xE8
    };

    // Adds the commands to the drive. `marker` is the byte that must follow a firmware image.
    BridgeMaintenance(Drive& drive, uint8_t marker);
    BridgeMaintenance(const BridgeMaintenance&) = delete;

    uint8_t firmwareMarker;
    uint16_t asicType = 0x7A31;
    Bytes config;    // 128 bytes
    Bytes firmware;  // the last image accepted
    int relinks = 0;

private:
    bool AnswerChipInquiry(ScsiCommand& command) const;
    bool Execute(ScsiCommand& command);
    bool AcceptFirmware(ByteView frame);
};

}  // namespace ostrivan::sim::portable

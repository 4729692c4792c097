// A SATA drive in a USB enclosure (kind "usb"). Its bridge translates ATA commands unless `answersSat` is cleared.
#pragma once

#include "sim/ata/ata_drive.h"

namespace ostrivan::sim {

class UsbDrive : public AtaDrive {
public:
    static constexpr Opcode kReadBridgeVersion{Protocol::kScsi, 0xE4};

    explicit UsbDrive(Computer& computer, const DriveSetup& setup = {});

    Bytes bridgeVersion{0x21, 0x0A, 0x05};

protected:
    UsbDrive(Computer& computer, const DriveSetup& setup, const Kind& kind);

private:
    bool AnswerBridgeVersion(ScsiCommand& command) const;
};

}  // namespace ostrivan::sim

// DOWNLOAD MICROCODE to a SATA drive, one sector at a time.
#pragma once

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

class ATAFwUpdateDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // `block` is the 512 bytes that lie `blockOffset` sectors into the image. Blocks go in ascending order.
    void FWUpdateDevice(const uint8_t* block, uint16_t blockOffset);

private:
    void _DoFWUpdateDevice(const uint8_t* block, uint16_t blockOffset);

    bool clearRegistersFirst_ = true;
};

}  // namespace ostrivan

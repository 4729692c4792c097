// The data-out commands of the portable drive behind a SAT bridge: its firmware and its shadow image.
//
// Unlike the other command classes this one answers with a result: kSuccess, kFailure for data that the registers
// cannot describe (nothing is sent then), or the code of the failed transfer or register check.
#pragma once

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

class PSSDUpdate : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    int UpdateFW(ByteView data, uint32_t byteOffset);
    int SetShadowImageInfo(ByteView data);
    int SetShadowImageData(ByteView data);

private:
    int _SendData(const LogSite& site, AtaTaskFileIn command, ByteView data);
};

}  // namespace ostrivan

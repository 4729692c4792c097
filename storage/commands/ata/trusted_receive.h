// TRUSTED RECEIVE of TCG Level 0 Discovery, reduced to the locking state.
#pragma once

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

struct TcgLockingStatus {
    static constexpr uint16_t kNoComId = 0xFFFF;

    bool lockingSupported = false;
    bool lockingEnabled = false;
    bool locked = false;
    bool mbrEnabled = false;
    bool mbrDone = false;
    uint16_t baseComId = kNoComId;
};

class ATATrustedReceive : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // The registers are not judged: a drive without TCG aborts the command, and so reads as "not supported".
    TcgLockingStatus GetLockingStatus();

private:
    void _DoTrustedReceive(Bytes& buffer);
};

}  // namespace ostrivan

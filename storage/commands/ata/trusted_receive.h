// TRUSTED RECEIVE of TCG Level 0 Discovery, reduced to the locking state.
#pragma once

#include "storage/commands/ata/ata_command_base.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

using TcgLockingStatus = TcgStatusInfo;

class ATATrustedReceive : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // The registers are not judged: a drive without TCG aborts the command, and so reads as "not supported".
    TcgLockingStatus GetLockingStatus();

private:
    void _DoTrustedReceive(Bytes& buffer);
};

}  // namespace ostrivan

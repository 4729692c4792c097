// TRUSTED RECEIVE of TCG Level 0 Discovery, reduced to the locking state.
#pragma once

#include "storage/commands/ata/ata_command_base.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

using TcgLockingStatus = TcgStatusInfo;

class ATATrustedReceive : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // Throws when the drive failed the command and sent nothing: a failed read is no "not supported, not locked". A
    // drive without TCG aborts it, so the caller asks only a drive whose IDENTIFY data announce the trusted commands.
    TcgLockingStatus GetLockingStatus();

private:
    void _DoTrustedReceive(Bytes& buffer);
};

}  // namespace ostrivan

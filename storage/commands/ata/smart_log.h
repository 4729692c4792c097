// SMART READ LOG and SMART WRITE LOG. A buffer's size is the transfer length, and must satisfy ata::FitsOneCommand.
#pragma once

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {
namespace ata {

enum LogAddress : uint8_t {
    kLogSelfTest = 0x06,

    // The maker's SATA drives.
    kLogAuthentication = 0xA1,
    kLogEDrive = 0xA5,

    // The bridge of the portable drive.
    kLogMasterInfo = 0xC0,
    kLogChangeMasterInfo = 0xC1,
    kLogShadowControl = 0xC2,
    kLogUnlock = 0xC6,
    kLogFactoryReset = 0xC7,
    kLogCurrentInfo = 0xC8,
    kLogShadowContents = 0xCB,
    kLogRandomKey = 0xD4,
    kLogValidatePassword = 0xD6,
    kLogHashingNumbers = 0xD7,
    kLogShadowChallenge = 0xDA,
    kLogBridgeReserved = 0xDE,
};

}  // namespace ata

class ATASmartReadLogSector : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // The registers count only when no data arrived.
    void DoSmartReadLogSector(Bytes& buffer, uint8_t logAddress);
};

class ATASmartWriteLogSector : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // The registers count only for the request pages of the portable drive's bridge.
    void DoSmartWriteLogSector(ByteView buffer, uint8_t logAddress);
};

// The eDrive log, for which some drivers report an abort although the command worked.
class ATASmartReadLogSectorAbortWA : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void DoSmartReadLogSector(Bytes& buffer);
};

class ATASmartWriteLogSectorAbortWA : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // Done only when the registers say so, or when the log reads back as written.
    void DoSmartWriteLogSector(ByteView buffer);

private:
    void _CheckWritten(const KivCommandsLExcept& error, ByteView buffer);
};

}  // namespace ostrivan

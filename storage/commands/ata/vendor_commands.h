// The maker's own commands for SATA drives: 32-bit registers and vendor mode. Any other drive aborts them.
#pragma once

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

// Only the low 32 bits of an address or a value reach the drive.
class ATADevSFRRead : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // `buffer` holds 512 bytes; the value arrives in the first four, little-endian.
    void _DoSFRReadDevice(Bytes& buffer);

    uint64_t address = 0;
};

class ATADevSFRWrite : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void _DoSFRWriteDevice();

    uint64_t address = 0;
    uint64_t value = 0;
};

class ATAVuEnableDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void EnableVUE();

private:
    void _Do1stVUE();
    void _Do2ndVUE();
    void _Do3rdVUE();
};

class ATAVuDisableDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void _DoDisableVUE();
};

}  // namespace ostrivan

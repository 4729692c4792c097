// The SMART commands other than the logs: attribute data, self-tests and off-line data collection.
#pragma once

#include <array>

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

using SmartSector = std::array<uint8_t, ata::kSectorSize>;

class ATASmartDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // Neither sector is written unless both were read.
    void GetSmartAttrAndThres(SmartSector& attributes, SmartSector& thresholds);

private:
    void _DoSmartAttrDevice(Bytes& buffer);
    void _DoSmartThresDevice(Bytes& buffer);
};

// Self-tests run in off-line mode: the command completes at once and the drive goes on serving the host.
class ATASmartExeOffLineDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void _DoSmartExeOffLine(bool shortTest);
    void _DoAbortExeOffLine();
};

class ATASmartDisableOffLine : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void _DoSmartDisableOffLine();
};

}  // namespace ostrivan

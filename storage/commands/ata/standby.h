// STANDBY IMMEDIATE.
#pragma once

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

class ATAStandByImmediateDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    void _DoStandByImm() { _CheckFisAndThrow(_NonData(LOG_SITE, {.command = ata::kStandbyImmediate})); }
};

}  // namespace ostrivan

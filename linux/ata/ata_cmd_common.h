#pragma once

#include <cstddef>

#include "linux/ata/ata_regs.h"

namespace ostrivan {

// Judges the registers that a drive returns.
class ATACmd_Common {
public:
    virtual ~ATACmd_Common() = default;

    static bool IsErrorBitSet(const AtaRegs& regs) { return (regs.statusReg & AtaRegs::kStatusError) != 0; }
    static bool IsAbortBitSet(const AtaRegs& regs) { return (regs.errorReg & AtaRegs::kErrorAbort) != 0; }
    static bool IsBusyBitSet(const AtaRegs& regs) { return (regs.statusReg & AtaRegs::kStatusBusy) != 0; }
    static bool IsDeviceReadyBitSet(const AtaRegs& regs) { return (regs.statusReg & AtaRegs::kStatusDeviceReady) != 0; }

    // Throws CmdException unless the command succeeded.
    static void CheckFisAndThrow(const AtaRegs& regs);

protected:
    static constexpr size_t kSectorSize = 512;
    static constexpr uint32_t kTimeoutSeconds = 15;
};

}  // namespace ostrivan

#include "linux/ata/ata_cmd_common.h"

#include "linux/exceptions.h"

namespace ostrivan {

void ATACmd_Common::CheckFisAndThrow(const AtaRegs& regs) {
    if (IsErrorBitSet(regs) && IsAbortBitSet(regs)) {
        LogAndThrow<CmdException>(__func__, CmdException::eAbortBitSet, "Abort bit is set.");
    }
    if (IsErrorBitSet(regs)) {
        LogAndThrow<CmdException>(__func__, CmdException::eErrorBitSet, "Error bit is set.");
    }
    if (IsBusyBitSet(regs)) {
        LogAndThrow<CmdException>(__func__, CmdException::eBusyBitSet, "Busy bit is set.");
    }
}

}  // namespace ostrivan

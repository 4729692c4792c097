#include "storage/core/ata/win_apt.h"

#include <ntddscsi.h>
#include <winioctl.h>

namespace ostrivan {
namespace {

#ifndef _WIN64
static_assert(sizeof(ATA_PASS_THROUGH_DIRECT) == 40 && offsetof(ATA_PASS_THROUGH_DIRECT, CurrentTaskFile) == 32);
#endif

// The places in a task file of the request. Two registers mean something else on the way back.
enum Register {
    kFeatures,
    kSectorCount,
    kLbaLow,
    kLbaMid,
    kLbaHigh,
    kDevice,
    kCommand,
    kError = kFeatures,
    kStatus = kCommand,
};

USHORT FlagsOf(const AtaCommand& command) {
    USHORT flags = 0;
    if (command.direction == AtaCommand::Direction::In) flags |= ATA_FLAGS_DATA_IN;
    if (command.direction == AtaCommand::Direction::Out) flags |= ATA_FLAGS_DATA_OUT;
    if (command.dma) flags |= ATA_FLAGS_USE_DMA;
    if (command.IsLba48()) flags |= ATA_FLAGS_48BIT_COMMAND;
    return flags;
}

ATA_PASS_THROUGH_DIRECT BuildRequest(const AtaCommand& command) {
    const AtaTaskFileIn& in = command.registers;
    return {
        .Length = sizeof(ATA_PASS_THROUGH_DIRECT),
        .AtaFlags = FlagsOf(command),
        .DataTransferLength = command.length,
        .TimeOutValue = command.TimeoutOrLongest(),
        .DataBuffer = const_cast<uint8_t*>(command.data),
        .PreviousTaskFile = {in.featuresPrevious, in.sectorCountPrevious, in.lbaLowPrevious, in.lbaMidPrevious,
                             in.lbaHighPrevious},
        .CurrentTaskFile = {in.features, in.sectorCount, in.lbaLow, in.lbaMid, in.lbaHigh, in.device, in.command},
    };
}

void CopyRegistersBack(AtaTaskFileOut& out, const ATA_PASS_THROUGH_DIRECT& answer, bool lba48) {
    out.error = answer.CurrentTaskFile[kError];
    out.status = answer.CurrentTaskFile[kStatus];
    out.sectorCount = answer.CurrentTaskFile[kSectorCount];
    out.lbaLow = answer.CurrentTaskFile[kLbaLow];
    out.lbaMid = answer.CurrentTaskFile[kLbaMid];
    out.lbaHigh = answer.CurrentTaskFile[kLbaHigh];
    if (!lba48) return;

    out.sectorCountPrevious = answer.PreviousTaskFile[kSectorCount];
    out.lbaLowPrevious = answer.PreviousTaskFile[kLbaLow];
    out.lbaMidPrevious = answer.PreviousTaskFile[kLbaMid];
    out.lbaHighPrevious = answer.PreviousTaskFile[kLbaHigh];
}

}  // namespace

int WinAPT::Execute(AtaTaskFileOut& out, const AtaCommand& command) {
    ATA_PASS_THROUGH_DIRECT request = BuildRequest(command);
    if (!Drive().Control(IOCTL_ATA_PASS_THROUGH_DIRECT, &request, sizeof request, &request, sizeof request)) {
        lastError = GetLastError();
        return kXferRejected;
    }
    CopyRegistersBack(out, request, command.IsLba48());
    return kSuccess;
}

}  // namespace ostrivan

// IOCTL_ATA_PASS_THROUGH_DIRECT, as the system's ATA port driver serves it.
#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include "sim/ata/ata_command.h"

namespace ostrivan::sim {
namespace {

// The places in a task file of the request. On the way back, features holds the error and command the status.
enum Register { kFeatures, kCount, kLbaLow, kLbaMid, kLbaHigh, kDevice, kCommand };

bool IsWellFormed(const ATA_PASS_THROUGH_DIRECT& header, size_t outputSize) {
    const int direction = header.AtaFlags & (ATA_FLAGS_DATA_IN | ATA_FLAGS_DATA_OUT);
    const bool oneDirection = direction == ATA_FLAGS_DATA_IN || direction == ATA_FLAGS_DATA_OUT;
    const bool dataFits = header.DataTransferLength == 0 ? direction == 0 : oneDirection && header.DataBuffer;
    return header.Length == sizeof header && outputSize >= sizeof header && header.TimeOutValue != 0 && dataFits;
}

AtaCommand Decode(const ATA_PASS_THROUGH_DIRECT& header) {
    AtaCommand command;
    command.extended = header.AtaFlags & ATA_FLAGS_48BIT_COMMAND;
    const auto wide = [&](Register place) {
        const int upper = command.extended ? header.PreviousTaskFile[place] : 0;
        return static_cast<uint16_t>(upper << 8 | header.CurrentTaskFile[place]);
    };
    command.features = wide(kFeatures);
    command.count = wide(kCount);
    command.lbaLow = wide(kLbaLow);
    command.lbaMid = wide(kLbaMid);
    command.lbaHigh = wide(kLbaHigh);
    command.device = header.CurrentTaskFile[kDevice];
    command.command = header.CurrentTaskFile[kCommand];
    command.timeoutSeconds = header.TimeOutValue;

    const std::span data(static_cast<uint8_t*>(header.DataBuffer), header.DataTransferLength);
    if (header.AtaFlags & ATA_FLAGS_DATA_IN) command.dataIn = data;
    if (header.AtaFlags & ATA_FLAGS_DATA_OUT) command.dataOut = data;
    return command;
}

void EncodeAnswer(const AtaCommand& command, ATA_PASS_THROUGH_DIRECT& header) {
    const auto put = [&](Register place, uint16_t value) {
        header.CurrentTaskFile[place] = static_cast<UCHAR>(value);
        if (command.extended) header.PreviousTaskFile[place] = static_cast<UCHAR>(value >> 8);
    };
    put(kFeatures, command.error);
    put(kCount, command.count);
    put(kLbaLow, command.lbaLow);
    put(kLbaMid, command.lbaMid);
    put(kLbaHigh, command.lbaHigh);
    header.CurrentTaskFile[kDevice] = command.device;
    header.CurrentTaskFile[kCommand] = command.status;
}

}  // namespace

void ServeAtaPassThrough(ControlRequest& request, const AtaExecutor& execute) {
    auto header = request.input.Read<ATA_PASS_THROUGH_DIRECT>();
    if (!IsWellFormed(header, request.output.size())) throw RequestFailed{ERROR_INVALID_PARAMETER};

    AtaCommand command = Decode(header);
    execute(command);
    EncodeAnswer(command, header);
    request.AnswerRecord(header);
}

}  // namespace ostrivan::sim

#include "sim/scsi_command.h"

#include <ntddscsi.h>
#include <winioctl.h>

#include <algorithm>

namespace ostrivan::sim {
namespace {

bool IsWellFormed(const SCSI_PASS_THROUGH_DIRECT& header, size_t outputSize) {
    const bool senseFits =
        header.SenseInfoLength == 0 ||
        (header.SenseInfoOffset >= sizeof header && header.SenseInfoOffset + header.SenseInfoLength <= outputSize);
    return header.Length == sizeof header && outputSize >= sizeof header && header.CdbLength > 0 &&
           header.CdbLength <= sizeof header.Cdb && header.DataIn <= SCSI_IOCTL_DATA_UNSPECIFIED &&
           (header.DataTransferLength == 0 || header.DataBuffer) && senseFits;
}

}  // namespace

void ScsiCommand::Answer(ByteView data) {
    ByteWriter(dataIn).Copy(0, data.first(std::min(data.size(), dataIn.size())));
}

void ScsiCommand::Refuse(Sense why) {
    status = kCheckCondition;
    sense = {0x70, 0, why.key, 0, 0, 0, 0, 10, 0, 0, 0, 0, why.code, why.qualifier, 0, 0, 0, 0};
}

void ScsiCommand::RefuseWithDescriptors(Sense why, ByteView descriptors) {
    status = kCheckCondition;
    sense = {0x72, why.key, why.code, why.qualifier, 0, 0, 0, static_cast<uint8_t>(descriptors.size())};
    Append(sense, descriptors);
}

void ServeScsiPassThrough(ControlRequest& request, const std::function<void(ScsiCommand&)>& execute) {
    auto header = request.input.Read<SCSI_PASS_THROUGH_DIRECT>();
    if (!IsWellFormed(header, request.output.size())) throw RequestFailed{ERROR_INVALID_PARAMETER};

    const std::span data(static_cast<uint8_t*>(header.DataBuffer), header.DataTransferLength);
    ScsiCommand command{
        .path = request.path, .cdb = {header.Cdb, header.CdbLength}, .timeoutSeconds = header.TimeOutValue};
    if (header.DataIn == SCSI_IOCTL_DATA_OUT) command.dataOut = data;
    if (header.DataIn == SCSI_IOCTL_DATA_IN) command.dataIn = data;
    execute(command);

    command.sense.resize(std::min<size_t>(command.sense.size(), header.SenseInfoLength));
    header.ScsiStatus = command.status;
    header.SenseInfoLength = static_cast<UCHAR>(command.sense.size());
    request.AnswerRecord(header);
    if (!command.sense.empty()) {
        ByteWriter(request.output).Copy(header.SenseInfoOffset, command.sense);
        request.returned = header.SenseInfoOffset + header.SenseInfoLength;
    }
}

}  // namespace ostrivan::sim

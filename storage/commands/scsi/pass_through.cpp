#include "storage/commands/scsi/pass_through.h"

#include <ntddscsi.h>
#include <winioctl.h>

namespace ostrivan {

using Header = SCSI_PASS_THROUGH_DIRECT;

#ifndef _WIN64
static_assert(sizeof(Header) == 44 && offsetof(Header, DataBuffer) == 20 && offsetof(Header, Cdb) == 28);
static_assert(sizeof(Header) + ScsiPassThrough::Command{}.senseLength == 76);
static_assert(sizeof(Header) + ScsiPassThrough::kSenseFiller + ScsiPassThrough::Command{}.senseLength == 80);
#endif

size_t ScsiPassThrough::HeaderSize() {
    return sizeof(Header);
}

ScsiPassThrough::ScsiPassThrough(const Command& command)
    : senseOffset_(sizeof(Header) + command.senseFiller), request_(senseOffset_ + command.senseLength) {
    Header header;
    ZeroMemory(&header, sizeof header);  // its padding too
    header.Length = sizeof header;
    header.TargetId = command.targetId;
    header.CdbLength = static_cast<UCHAR>(command.cdb.size());
    header.SenseInfoLength = static_cast<UCHAR>(command.senseLength);
    header.DataIn = static_cast<UCHAR>(command.direction);
    header.DataTransferLength = command.length;
    header.TimeOutValue = command.timeout;
    header.DataBuffer = const_cast<uint8_t*>(command.data);
    header.SenseInfoOffset = static_cast<ULONG>(senseOffset_);
    ByteWriter(header.Cdb).Copy(0, command.cdb);
    ByteWriter(request_).Write(0, header);
}

bool ScsiPassThrough::Send(const platform::Device& device) {
    return device.Exchange(IOCTL_SCSI_PASS_THROUGH_DIRECT, request_);
}

uint8_t ScsiPassThrough::Status() const {
    return ByteView(request_).Read<Header>().ScsiStatus;
}

}  // namespace ostrivan

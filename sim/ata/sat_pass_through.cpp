// ATA PASS-THROUGH (16), as a SCSI/ATA translator serves it (SAT-3, 12.2.2).
#include "sim/ata/ata_command.h"

namespace ostrivan::sim {
namespace {

enum SatProtocol { kNonData = 3, kPioIn = 4, kPioOut = 5, kDma = 6 };

// Byte 2 of the CDB.
constexpr uint8_t kWantsRegisters = 0x20;
constexpr uint8_t kFromDevice = 0x08;
constexpr uint8_t kLengthBits = 0x07;
constexpr uint8_t kBlocksInCount = 0x06;

constexpr Sense kRegistersAvailable{0x01, 0x00, 0x1D};

// The protocol, the flags and the direction of the request must all tell the same story.
bool IsWellFormed(const ScsiCommand& scsi) {
    if (scsi.cdb.size() != 16) return false;
    const int protocol = scsi.cdb.U8(1) >> 1 & 0x0F;
    const uint8_t flags = scsi.cdb.U8(2);

    if (scsi.dataIn.empty() && scsi.dataOut.empty()) return protocol == kNonData && (flags & kLengthBits) == 0;
    const bool reads = !scsi.dataIn.empty();
    return (protocol == kDma || protocol == (reads ? kPioIn : kPioOut)) && (flags & kLengthBits) == kBlocksInCount &&
           ((flags & kFromDevice) != 0) == reads;
}

AtaCommand Decode(const ScsiCommand& scsi) {
    AtaCommand command;
    command.extended = scsi.cdb.Bit(1, 0);
    const auto wide = [&](size_t at) -> uint16_t { return command.extended ? scsi.cdb.Be16(at) : scsi.cdb.U8(at + 1); };
    command.features = wide(3);
    command.count = wide(5);
    command.lbaLow = wide(7);
    command.lbaMid = wide(9);
    command.lbaHigh = wide(11);
    command.device = scsi.cdb.U8(13);
    command.command = scsi.cdb.U8(14);
    command.dataIn = scsi.dataIn;
    command.dataOut = scsi.dataOut;
    command.timeoutSeconds = scsi.timeoutSeconds;
    return command;
}

Bytes StatusReturnDescriptor(const AtaCommand& command) {
    Bytes descriptor(14);
    ByteWriter(descriptor)
        .U8(0, 0x09)
        .U8(1, 0x0C)
        .U8(2, command.extended)
        .U8(3, command.error)
        .Be16(4, command.count)
        .Be16(6, command.lbaLow)
        .Be16(8, command.lbaMid)
        .Be16(10, command.lbaHigh)
        .U8(12, command.device)
        .U8(13, command.status);
    return descriptor;
}

// Fixed-format sense has room only for the lower halves.
void PutRegistersInFixedSense(const AtaCommand& command, Bytes& sense) {
    ByteWriter(sense)
        .U8(3, command.error)
        .U8(4, command.status)
        .U8(5, command.device)
        .Le(6, 1, command.count)
        .Le(9, 1, command.lbaLow)
        .Le(10, 1, command.lbaMid)
        .Le(11, 1, command.lbaHigh);
}

}  // namespace

void ServeSatPassThrough(ScsiCommand& scsi, SatSense format, const AtaExecutor& execute) {
    if (!IsWellFormed(scsi)) return scsi.Refuse(kInvalidFieldInCdb);

    AtaCommand command = Decode(scsi);
    execute(command);

    const bool failed = command.status & 1;
    if (format == SatSense::kNone || !(failed || (scsi.cdb.U8(2) & kWantsRegisters))) return;
    const Sense why = failed ? kAbortedCommand : kRegistersAvailable;
    if (format == SatSense::kDescriptor) return scsi.RefuseWithDescriptors(why, StatusReturnDescriptor(command));
    scsi.Refuse(why);
    PutRegistersInFixedSense(command, scsi.sense);
}

}  // namespace ostrivan::sim

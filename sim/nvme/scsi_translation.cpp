/*
 * Gives SCSI callers the temperature, sectors and security protocols of an NVMe controller. The
 * constructor registers a handler with the drive for each operation code. Log pages are answered
 * from the controller's health, reads and writes go to the drive's sectors, and security commands
 * are rebuilt as NVMe commands whose status Conclude turns into a SCSI refusal.
 */
#include "sim/nvme/scsi_translation.h"

#include <algorithm>

namespace ostrivan::sim {

ScsiTranslation::ScsiTranslation(NvmeController& controller) : controller_(controller), drive_(controller.drive) {
    const auto translate = [this](Opcode opcode, size_t cdbSize, void (ScsiTranslation::*serve)(ScsiCommand&)) {
        // Checking the CDB length here lets the handlers read fixed offsets. The size and the
        // handler are captured by copy because they are used after the constructor has returned.
        drive_.OnScsi(static_cast<uint8_t>(opcode.code), [=, this](ScsiCommand& command) {
            command.cdb.size() == cdbSize ? (this->*serve)(command) : command.Refuse(kInvalidFieldInCdb);
            return true;
        });
    };
    translate(snt::kLogSense, 10, &ScsiTranslation::LogSense);
    translate(snt::kRead16, 16, &ScsiTranslation::ReadOrWrite);
    translate(snt::kWrite16, 16, &ScsiTranslation::ReadOrWrite);
    translate(snt::kSecurityIn, 12, &ScsiTranslation::Security);
    translate(snt::kSecurityOut, 12, &ScsiTranslation::Security);
}

void ScsiTranslation::LogSense(ScsiCommand& command) {
    constexpr uint8_t kCurrentValues = 0x40;
    constexpr uint8_t kTemperature = 0x0D;
    // Below 273 K this stays 0; without the clamp, 263 K would wrap to 246 in the byte.
    const auto celsius = static_cast<uint8_t>(std::max(controller_.health.kelvin - 273, 0));
    switch (command.cdb.U8(2)) {
        case kCurrentValues: return command.Answer(Bytes{0, 0, 0, 2, 0, kTemperature});
        // The page length 6 covers the parameter code (0, 0), the control byte 3, the length 2 and
        // two value bytes.
        case kCurrentValues | kTemperature: return command.Answer(Bytes{kTemperature, 0, 0, 6, 0, 0, 3, 2, 0, celsius});
        default: return command.Refuse(kInvalidFieldInCdb);
    }
}

void ScsiTranslation::ReadOrWrite(ScsiCommand& command) {
    const bool isWrite = command.cdb.U8(0) == snt::kWrite16.code;
    const uint64_t lba = command.cdb.Be64(2);
    const size_t size = isWrite ? command.dataOut.size() : command.dataIn.size();
    // Widening to 64 bits keeps the product from wrapping: 8 blocks of 512 bytes must come with a
    // buffer of 4096.
    if (size != uint64_t{command.cdb.Be32(10)} * drive_.sectors.Size()) return command.Refuse(kInvalidFieldInCdb);
    // The range is checked before the lock, so an address past the end reports that even on a
    // locked drive.
    if (!drive_.sectors.Holds(lba, size)) return command.Refuse(kLbaOutOfRange);
    if (isLocked()) return command.Refuse(kAccessDenied);

    if (isWrite && !drive_.sectors.Write(lba, command.dataOut)) command.Refuse(kWriteError);
    if (!isWrite && !drive_.sectors.Read(lba, command.dataIn)) command.Refuse(kUnrecoveredReadError);
}

void ScsiTranslation::Security(ScsiCommand& command) {
    // Lengths in units of 512 bytes are not translated.
    if (command.cdb.U8(4) != 0) return command.Refuse(kInvalidFieldInCdb);
    const Opcode opcode = command.cdb.U8(0) == snt::kSecurityOut.code ? nvme::kSecuritySend : nvme::kSecurityReceive;
    // CDB bytes 1 to 3 are the protocol and its specific field. The shift moves them to the top of
    // dword 10: protocol FEh with specific 2 gives 0xFE0002, then 0xFE000200.
    const auto protocolAndSpecific = static_cast<uint32_t>(command.cdb.Be(1, 3));
    Conclude(command, controller_.Execute({nvme::Entry(opcode, 0, protocolAndSpecific << 8, command.cdb.Be32(6)),
                                           command.dataOut, command.dataIn, command.timeoutSeconds}));
}

void Conclude(ScsiCommand& command, NvmeStatus status) {
    if (status == nvme::kSuccess) return;
    command.Refuse(status == nvme::kInternalError   ? kAbortedCommand
                   : status == nvme::kSequenceError ? kCommandSequenceError
                                                    : kInvalidFieldInCdb);
}

}  // namespace ostrivan::sim

#include "sim/ata/security.h"

#include <utility>

#include "sim/ata/ata_drive.h"
#include "sim/authentication.h"

namespace ostrivan::sim {
namespace {

// The trusted commands count their blocks in the count register and LBA low.
size_t TrustedBlocks(const AtaCommand& command) {
    return command.lbaLow << 8 | command.count;
}

}  // namespace

AtaSecurity::AtaSecurity(AtaDrive& drive) {
    EDriveState() = 0x01;
    opal->onRevert = [&drive] { drive.sectors.Erase(); };
    opal->isRecording = [&drive] { return drive.IsRecording(); };
    AddTrustedCommands(drive);
    AddVendorLogs(drive);

    drive.OnPowerCycle([this] {
        locked = enabled;
        frozen = false;
        challengeAnswer_.clear();
        if (opal) opal->PowerCycle();
    });
}

void AtaSecurity::AddTrustedCommands(AtaDrive& drive) {
    drive.OnAta(ata::kTrustedReceive, [this](AtaCommand& command) {
        command.AbortUnless(
            opal && command.Reads(TrustedBlocks(command)) &&
            opal->SecurityReceive(static_cast<uint8_t>(command.features), command.MidHigh(), command.dataIn));
    });
    drive.OnAta(ata::kTrustedSend, [this](AtaCommand& command) {
        command.AbortUnless(
            opal && command.Writes(TrustedBlocks(command)) &&
            opal->SecuritySend(static_cast<uint8_t>(command.features), command.MidHigh(), command.dataOut));
    });
}

void AtaSecurity::AddVendorLogs(AtaDrive& drive) {
    drive.OnReadLog(kEDriveLog, [this](AtaCommand& command) { command.Answer(eDriveLog); });
    drive.OnWriteLog(kEDriveLog, [this](AtaCommand& command) {
        if (command.count != 1) return command.Abort();
        eDriveLog = command.dataOut.ToBytes();
    });

    drive.OnWriteLog(kAuthenticationLog, [this](AtaCommand& command) {
        if (command.count != 1) return command.Abort();
        challengeAnswer_ = AnswerChallenge(command.dataOut, genuine);
    });
    // An answer can be read once; without a challenge the read is aborted.
    drive.OnReadLog(kAuthenticationLog,
                    [this](AtaCommand& command) { command.Answer(std::exchange(challengeAnswer_, {})); });
}

}  // namespace ostrivan::sim

#include "storage/factories/ata_security/security_checks.h"

#include "common/ata_identify.h"
#include "storage/commands/ata/identify_device.h"
#include "storage/commands/ata/smart_log.h"
#include "storage/commands/ata/trusted_receive.h"
#include "storage/commands/factory/security_status.h"

namespace ostrivan {
namespace {

// One byte of the eDrive log holds the state. The drive's firmware defines its bits; only the switch is ours to change.
constexpr size_t kEDriveStateOffset = 8;
constexpr uint8_t kEDriveSwitch = 0x02;

bool IsEDriveEnabled(uint8_t state) {
    return (state & 0x0C) == 0x08;
}

bool IsEDriveReadyToEnable(uint8_t state) {
    const uint8_t bits = state & 0x1F;
    return bits == 0x03 || bits == 0x17;
}

Bytes ReadIdentify(IAtaXfer& xfer) {
    Bytes buffer(ata::kSectorSize);
    ATAIdentifyDeviceBuffer(xfer).IdentifyDevice(buffer);
    return buffer;
}

}  // namespace

int KivDevIdentifyBufferAta::Execute() {
    return GuardAtaCommand(LOG_SITE, [&] { ATAIdentifyDeviceBuffer(Xfer()).IdentifyDevice(buffer_); });
}

int KivDevClass0CheckATA::GetClass0Status(__IClass0Status** out) {
    if (!out) return kFailure;
    return GuardAtaCommand(LOG_SITE, [&] {
        const Bytes buffer = ReadIdentify(*CloneXfer());
        const IdentifyWords words(buffer);
        *out = new Class0Status(words.Bit(IdentifyWords::kSecurityStatus, IdentifyWords::kSecuritySupported),
                                words.Bit(IdentifyWords::kSecurityStatus, IdentifyWords::kSecurityEnabled));
    });
}

int KiveDriveCheckATA::GetEDriveStatus(__IEDriveStatus** out) {
    if (!out) return kFailure;
    return GuardAtaCommand(LOG_SITE, [&] {
        const uint8_t state = ReadLog()[kEDriveStateOffset];
        const bool enabled = IsEDriveEnabled(state);
        *out = new EDriveStatus(enabled || IsEDriveReadyToEnable(state), enabled);
    });
}

int KiveDriveCheckATA::SetEDriveSupported(bool on) {
    return GuardAtaCommand(LOG_SITE, [&] {
        Bytes sector = ReadLog();
        uint8_t& state = sector[kEDriveStateOffset];
        state = on ? state | kEDriveSwitch : state & ~kEDriveSwitch;
        ATASmartWriteLogSectorAbortWA(*CloneXfer()).DoSmartWriteLogSector(sector);
    });
}

Bytes KiveDriveCheckATA::ReadLog() const {
    Bytes sector(ata::kSectorSize);
    ATASmartReadLogSectorAbortWA(*CloneXfer()).DoSmartReadLogSector(sector);
    return sector;
}

// A drive without the trusted commands would abort TRUSTED RECEIVE, which must not pass for a failing drive: it is not
// asked, and has no TCG locking.
int KivTcgCheckATA::GetTCGStatus(__ITCGStatus** out) {
    if (!out) return kFailure;
    return GuardAtaCommand(LOG_SITE, [&] {
        if (!AnnouncesTrustedComputing(ReadIdentify(*CloneXfer()))) {
            *out = new TcgStatus(false, false, false);
            return;
        }
        const TcgLockingStatus status = ATATrustedReceive(*CloneXfer()).GetLockingStatus();
        *out = new TcgStatus(status.lockingSupported, status.lockingEnabled, status.locked);
    });
}

}  // namespace ostrivan

#include "linux/ata/ata_secure_erase.h"

#include "linux/ata/ata_cmd_identify.h"
#include "linux/ata/ata_identity.h"
#include "linux/exceptions.h"
#include "linux/settings.h"

namespace ostrivan {
namespace {

constexpr uint16_t kMasterPasswordIdentifier = 1;

template <typename Command>
void RunStep(const char* step, FeatException::eError error, Command command) {
    try {
        command();
    } catch (const CmdException& cause) {
        LogAndThrow<FeatException>(step, error, cause.message);
    } catch (const XferException& cause) {
        LogAndThrow<FeatException>(step, error, cause.message);
    }
}

// A drive that no longer answers is as doubtful as another one in its place. GetIdentifyData has logged why.
DevInfo IdentifyAgain(const std::string& devicePath) {
    DevInfo now;
    ATACmd_Identify command(std::make_unique<ATADevXfer>(devicePath));
    try {
        command.GetIdentifyData();
    } catch (const FeatException&) {
        return now;
    }
    command.ParseIdentifyData(now);
    return now;
}

// A timeout of 0 would select the kernel's short default, after which it resets the drive in the middle of the erase.
uint32_t EraseTimeoutSeconds(const DevInfo& drive) {
    return drive.eraseTimeSeconds != 0 ? drive.eraseTimeSeconds : kOpenEndedEraseSeconds;
}

}  // namespace

ATAFeat_SecureErase::ATAFeat_SecureErase(const ATAFeat_SecureErase_Data* input) : data(input) {
    const std::string_view text = settings::Read(settings::kAtaMasterPassword, settings::kDefaultAtaMasterPassword);
    password.assign(text.begin(), text.end());
}

void ATAFeat_SecureErase::ExecuteImp() {
    const DevInfo& drive = data->devInfo;
    if (!drive.securitySupported) {
        RefuseUnsupportedDrive();
    }
    if (drive.securityFrozen) {
        LogAndThrow<FeatException>(__func__, FeatException::eFrozen, "Device in a frozen state.");
    }
    if (drive.securityLocked) {
        RefuseLockedDrive();
    }

    // A disk that cannot be told from the confirmed one is taken for it, as its node and all that it says are the same.
    if (MatchAtaDisks(drive, IdentifyAgain(drive.devicePath)) == AtaDiskMatch::kOtherDisk) {
        RefuseChangedDrive();
    }

    ATACmd_Security commands(std::make_unique<ATADevXfer>(drive.devicePath));
    SecuritySetPassword(commands, ATACmd_Security::eMaster, ATACmd_Security::eMaximum, kMasterPasswordIdentifier);
    try {
        SecurityErasePrepare(commands);
        SecurityEraseUnit(commands, ATACmd_Security::eMaster, EraseTimeoutSeconds(drive));
    } catch (const FeatException&) {
        SecurityDisablePassword(commands, ATACmd_Security::eMaster);
        throw;
    }
    SecurityDisablePassword(commands, ATACmd_Security::eMaster);
}

void ATAFeat_SecureErase::SecuritySetPassword(ATACmd_Security& commands, PassType type,
                                              ATACmd_Security::eMasterPWCapaType capability,
                                              uint16_t identifier) const {
    RunStep(__func__, FeatException::eSetPasswordFailed,
            [&] { commands.SetPassword(password, type, capability, identifier); });
}

void ATAFeat_SecureErase::SecurityErasePrepare(ATACmd_Security& commands) const {
    RunStep(__func__, FeatException::eErasePrepareFailed, [&] { commands.ErasePrepare(); });
}

void ATAFeat_SecureErase::SecurityEraseUnit(ATACmd_Security& commands, PassType type, uint32_t timeoutSeconds) const {
    RunStep(__func__, FeatException::eEraseFailed, [&] { commands.EraseUnit(password, type, timeoutSeconds); });
}

void ATAFeat_SecureErase::SecurityUnlock(ATACmd_Security& commands, PassType type) const {
    RunStep(__func__, FeatException::eUnlockFailed, [&] { commands.Unlock(password, type); });
}

// An erase leaves security disabled, and in that state a drive may reject the command.
void ATAFeat_SecureErase::SecurityDisablePassword(ATACmd_Security& commands, PassType type) const {
    try {
        commands.DisablePassword(password, type);
    } catch (const CmdException&) {
    } catch (const XferException&) {
    }
}

}  // namespace ostrivan

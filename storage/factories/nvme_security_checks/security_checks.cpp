#include "storage/factories/nvme_security_checks/security_checks.h"

#include "storage/commands/ata/command_error.h"
#include "storage/commands/factory/security_status.h"
#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {
namespace {

// The drive took a setting, but did not keep it.
constexpr int32_t kSettingNotKept = 13;

void LogKivException(const LogSite& site, int32_t code) {
    LOG_AT(site, kLogError, L"KivCommands Exception [" << code << L"]");
}

}  // namespace

int KivDevClass0CheckSNT::GetClass0Status(__IClass0Status** out) {
    if (!out) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] {
        SNTSecurityProtocolIn in(Xfer());
        const bool listed = in.GetSecProtInfoSupportedList().Has(SecurityProtocol::AtaPassword);
        const AtaPswdStatus password = listed ? in.GetAtaDevServerPswdData() : AtaPswdStatus{};
        *out = new Class0Status(password.supported, password.enabled);
    });
}

int KiveDriveCheckSNT::GetEDriveStatus(__IEDriveStatus** out) {
    if (!out) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] {
        SNTSecurityProtocolIn in(Xfer());
        const bool supported = in.GetSecProtInfoSupportedList().Has(SecurityProtocol::Ieee1667);
        const bool enabled = supported && in.GetEDRIVEStatus().singleUserActive;
        *out = new EDriveStatus(supported, enabled);
    });
}

int KiveDriveCheckSNT::SetEDriveSupported(bool on) {
    return GuardNVMeCommand(LOG_SITE, [&] {
        try {
            _SetEDriveSupportedImp(on);
            return kSuccess;
        } catch (const KivCommandsLExcept& failure) {
            LogKivException(LOG_SITE, failure.code);
            return kCommandDriveError;
        }
    });
}

void KiveDriveCheckSNT::_SetEDriveSupportedImp(bool on) {
    SNTSecurityProtocolOut(Xfer()).SetVUSecurityStatus(on);
    if (SNTSecurityProtocolIn(Xfer()).GetVUSecurityStatus() != on) {
        LogKivException(LOG_SITE, kSettingNotKept);
        throw KivCommandsLExcept(kSettingNotKept, 0);
    }
}

int KivTcgCheckSNT::GetTCGStatus(__ITCGStatus** out) {
    if (!out) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] {
        SNTSecurityProtocolIn in(Xfer());
        const bool listed = in.GetSecProtInfoSupportedList().Has(SecurityProtocol::Tcg);
        const TcgStatusInfo tcg = listed ? in.GetTCGStatus() : TcgStatusInfo{};
        *out = new TcgStatus(tcg.lockingSupported, tcg.lockingEnabled, tcg.locked);
    });
}

}  // namespace ostrivan

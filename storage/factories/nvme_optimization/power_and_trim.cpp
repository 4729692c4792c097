#include "storage/factories/nvme_optimization/power_and_trim.h"

#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {
namespace {

// The drive's setting is "low-power mode off".
constexpr uint8_t kEnable[4] = {0};
constexpr uint8_t kDisable[4] = {1};

void SwitchLowPowerMode(ISNTXfer& xfer, ByteView setting) {
    SNTSecurityProtocolOut(xfer)._SendOstrivanCMD_Send(TunnelCommand::LowPowerMode, setting);
}

NVMeIdentifyInfo Identify(ISNTXfer& xfer) {
    SNTSecurityProtocolOut(xfer).SendIdentifyRequest();
    return SNTSecurityProtocolIn(xfer).ReceiveIdentifyController();
}

}  // namespace

int KivLowPowerModeSNT::EnableLPM() {
    return GuardNVMeCommand(LOG_SITE, [&] { SwitchLowPowerMode(Xfer(), kEnable); });
}

int KivLowPowerModeSNT::DisableLPM() {
    return GuardNVMeCommand(LOG_SITE, [&] { SwitchLowPowerMode(Xfer(), kDisable); });
}

int KivLowPowerModeSNT::CheckLPMStatus(bool* status) {
    if (!status) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] { *status = Identify(Xfer()).apstSupported; });
}

int KivDevInfo4PoSNT::RetrieveInfo() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        trimSupported_ = Identify(Xfer()).dsmSupported;
        return RetrieveLockInfo();
    });
}

int KivDevInfo4PoSNT::RetrieveLockInfo() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        SNTSecurityProtocolIn in(Xfer());
        if (in.GetSecProtInfoSupportedList().Has(SecurityProtocol::AtaPassword)) {
            locked_ = in.GetAtaDevServerPswdData().locked;
        }
    });
}

int KivDevInfo4PoSNT::ExecuteIdentify() {
    return GuardNVMeCommand(LOG_SITE, [&] { SNTSecurityProtocolOut(Xfer()).SendIdentifyRequest(); });
}

}  // namespace ostrivan

#include "storage/factories/nvme_optimization/power_and_trim.h"

#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/tunnel_exchange.h"

namespace ostrivan {
namespace {

// The drive's setting is "low-power mode off".
constexpr uint8_t kEnable[4] = {0};
constexpr uint8_t kDisable[4] = {1};

// The request replaces whatever answer another request left waiting, so it too waits for the drive's lock.
void SwitchLowPowerMode(ISNTXfer& xfer, const std::string& drivePath, ByteView setting) {
    const KivLock lock(drivePath);
    SNTSecurityProtocolOut(xfer)._SendOstrivanCMD_Send(TunnelCommand::LowPowerMode, setting);
}

}  // namespace

int KivLowPowerModeSNT::EnableLPM() {
    return GuardNVMeCommand(LOG_SITE, [&] { SwitchLowPowerMode(Xfer(), DrivePath(), kEnable); });
}

int KivLowPowerModeSNT::DisableLPM() {
    return GuardNVMeCommand(LOG_SITE, [&] { SwitchLowPowerMode(Xfer(), DrivePath(), kDisable); });
}

int KivLowPowerModeSNT::CheckLPMStatus(bool* status) {
    if (!status) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] {
        *status = Require(IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath())).apstSupported;
    });
}

int KivDevInfo4PoSNT::RetrieveInfo() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        trimSupported_ = Require(IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath())).dsmSupported;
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
    return GuardNVMeCommand(LOG_SITE, [&] {
        const KivLock lock(DrivePath());
        SNTSecurityProtocolOut(Xfer()).SendIdentifyRequest();
    });
}

}  // namespace ostrivan

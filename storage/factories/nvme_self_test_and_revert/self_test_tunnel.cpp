#include "storage/factories/nvme_self_test_and_revert/self_test_tunnel.h"

#include <optional>

#include "storage/commands/nvme/tunnel_exchange.h"

namespace ostrivan {
namespace {

int SendSelfTest(const LogSite& site, ISNTXfer& xfer, const std::string& drivePath, SelfTestCode code) {
    TunnelExchange tunnel(xfer, drivePath);
    tunnel.out.SendDeviceSelfTest(code);
    return ConfirmsTunnelRequest(site, tunnel.in.GetTunnelStatus(), TunnelCommand::SelfTest) ? kSuccess : kFailure;
}

enum class WhenNotReady { Fail, SaySo };

// A whole operation: fetches the log and hands it to `use`.
template <class Use>
int WithLog(const LogSite& site, ISNTXfer& xfer, const std::string& drivePath, Use use,
            WhenNotReady whenNotReady = WhenNotReady::Fail) {
    return GuardNVMeCommandSignedErr(site, [&] {
        TunnelExchange tunnel(xfer, drivePath);
        tunnel.out.SendSelfTestLogRequest();
        const TunnelStatus status = tunnel.in.GetTunnelStatus();
        if (status.status == TunnelStatus::kNotReady && whenNotReady == WhenNotReady::SaySo) return kSelfTestNotReady;
        if (!ConfirmsTunnelRequest(site, status, TunnelCommand::GetLogPage)) return kFailure;
        use(NVMeSelfTestLog(tunnel.in.GetTunnelData()));
        return kSuccess;
    });
}

}  // namespace

int KivDevSelfTestSNT::Execute(int32_t extended) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { return _ExecuteImp(extended); });
}

int KivDevSelfTestSNT::AbortTest() {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { return _AbortTest(); });
}

int KivDevSelfTestSNT::GetLatestExeStatus(uint8_t* status) {
    return WithLog(LOG_SITE, Xfer(), DrivePath(), [&](const NVMeSelfTestLog& log) { *status = log.LatestResult(); });
}

int KivDevSelfTestSNT::GetProgPercentage(uint8_t* percent) {
    const auto store = [&](const NVMeSelfTestLog& log) { *percent = log.Percentage(); };
    return WithLog(LOG_SITE, Xfer(), DrivePath(), store, WhenNotReady::SaySo);
}

int KivDevSelfTestSNT::GetLogList(std::vector<SelfTestLogEntry>* list) {
    const auto append = [&](const NVMeSelfTestLog& log) { OstNVMeSelftestCommon::ParseSelfTestLog(log, *list); };
    return WithLog(LOG_SITE, Xfer(), DrivePath(), append);
}

int KivDevSelfTestSNT::GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] {
        const auto controller = IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath());
        if (!controller) return kFailure;
        int32_t seconds = StatedSeconds(*controller);
        if (seconds == 0) {
            const auto space = IdentifyNamespaceThroughTunnel(LOG_SITE, Xfer(), DrivePath());
            if (!space) return kFailure;
            seconds = EstimatedSeconds(*space);
        }
        *extendedSeconds = seconds;
        *shortSeconds = kShortTestSeconds;
        return kSuccess;
    });
}

bool KivDevSelfTestSNT::IsTestInProgress() {
    bool inProgress = false;
    WithLog(LOG_SITE, Xfer(), DrivePath(), [&](const NVMeSelfTestLog& log) { inProgress = log.InProgress(); });
    return inProgress;
}

int KivDevSelfTestSNT::_ExecuteImp(int32_t extended) {
    return SendSelfTest(LOG_SITE, Xfer(), DrivePath(), CodeFor(extended));
}

int KivDevSelfTestSNT::_AbortTest() {
    return SendSelfTest(LOG_SITE, Xfer(), DrivePath(), SelfTestCode::Abort);
}

}  // namespace ostrivan

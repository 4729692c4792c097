#include "storage/factories/nvme_self_test_and_revert/self_test_tunnel.h"

#include <optional>

#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {
namespace {

const wchar_t* RequestName(TunnelCommand command) {
    switch (command) {
        case TunnelCommand::GetLogPage: return L"GetLogPage";
        case TunnelCommand::Identify: return L"Identify";
        default: return L"self test start";
    }
}

// Whether the drive carried out the request that was just sent; logs why not.
bool Confirms(const LogSite& site, const TunnelStatus& status, TunnelCommand request) {
    if (status.status != TunnelStatus::kCompleted) {
        LOG_AT(site, kLogError, L"Command status is not okay, 0x" << std::hex << status.status);
        return false;
    }
    if (status.state != TunnelStatus::kAfterRequest) {
        LOG_AT(site, kLogError, L"Last command is not send request");
        return false;
    }
    if (status.lastCommand != request) {
        LOG_AT(site, kLogError,
               L"Unexpected command, last request is not " << RequestName(request) << L", 0x" << std::hex
                                                           << status.lastCommand);
        return false;
    }
    return true;
}

// One request with its status and its answer. It holds the lock for as long as it lives.
struct Exchange {
    explicit Exchange(ISNTXfer& xfer) : out(xfer), in(xfer) {}

    SNTSecurityProtocolOut out;
    SNTSecurityProtocolIn in;
    KivLock lock;
};

int SendSelfTest(const LogSite& site, ISNTXfer& xfer, SelfTestCode code) {
    Exchange tunnel(xfer);
    tunnel.out.SendDeviceSelfTest(code);
    return Confirms(site, tunnel.in.GetTunnelStatus(), TunnelCommand::SelfTest) ? kSuccess : kFailure;
}

enum class WhenNotReady { Fail, SaySo };

// A whole operation: fetches the log and hands it to `use`.
template <class Use>
int WithLog(const LogSite& site, ISNTXfer& xfer, Use use, WhenNotReady whenNotReady = WhenNotReady::Fail) {
    return GuardNVMeCommandSignedErr(site, [&] {
        Exchange tunnel(xfer);
        tunnel.out.SendSelfTestLogRequest();
        const TunnelStatus status = tunnel.in.GetTunnelStatus();
        if (status.status == TunnelStatus::kNotReady && whenNotReady == WhenNotReady::SaySo) return kSelfTestNotReady;
        if (!Confirms(site, status, TunnelCommand::GetLogPage)) return kFailure;
        use(NVMeSelfTestLog(tunnel.in.GetTunnelData()));
        return kSuccess;
    });
}

std::optional<NVMeIdentifyInfo> IdentifyController(const LogSite& site, ISNTXfer& xfer) {
    Exchange tunnel(xfer);
    tunnel.out.SendIdentifyRequest();
    if (!Confirms(site, tunnel.in.GetTunnelStatus(), TunnelCommand::Identify)) return std::nullopt;
    return tunnel.in.ReceiveIdentifyController();
}

std::optional<NVMeNamespaceInfo> IdentifyNamespace(const LogSite& site, ISNTXfer& xfer) {
    Exchange tunnel(xfer);
    tunnel.out.SendNamespaceRequest();
    if (!Confirms(site, tunnel.in.GetTunnelStatus(), TunnelCommand::Identify)) return std::nullopt;
    return tunnel.in.ReceiveIdentifyNamespace();
}

}  // namespace

int KivDevSelfTestSNT::Execute(int32_t extended) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { return _ExecuteImp(extended); });
}

int KivDevSelfTestSNT::AbortTest() {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { return _AbortTest(); });
}

int KivDevSelfTestSNT::GetLatestExeStatus(uint8_t* status) {
    return WithLog(LOG_SITE, Xfer(), [&](const NVMeSelfTestLog& log) { *status = log.LatestResult(); });
}

int KivDevSelfTestSNT::GetProgPercentage(uint8_t* percent) {
    const auto store = [&](const NVMeSelfTestLog& log) { *percent = log.Percentage(); };
    return WithLog(LOG_SITE, Xfer(), store, WhenNotReady::SaySo);
}

int KivDevSelfTestSNT::GetLogList(std::vector<SelfTestLogEntry>* list) {
    const auto append = [&](const NVMeSelfTestLog& log) { OstNVMeSelftestCommon::ParseSelfTestLog(log, *list); };
    return WithLog(LOG_SITE, Xfer(), append);
}

int KivDevSelfTestSNT::GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] {
        const auto controller = IdentifyController(LOG_SITE, Xfer());
        if (!controller) return kFailure;
        int32_t seconds = StatedSeconds(*controller);
        if (seconds == 0) {
            const auto space = IdentifyNamespace(LOG_SITE, Xfer());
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
    WithLog(LOG_SITE, Xfer(), [&](const NVMeSelfTestLog& log) { inProgress = log.InProgress(); });
    return inProgress;
}

int KivDevSelfTestSNT::_ExecuteImp(int32_t extended) {
    return SendSelfTest(LOG_SITE, Xfer(), CodeFor(extended));
}

int KivDevSelfTestSNT::_AbortTest() {
    return SendSelfTest(LOG_SITE, Xfer(), SelfTestCode::Abort);
}

}  // namespace ostrivan

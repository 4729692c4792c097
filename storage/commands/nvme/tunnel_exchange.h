// Exchanges through the vendor tunnel that send a request and fetch its answer. Each holds the drive's lock from the
// request to the answer, and asks for the request's status in between.
#pragma once

#include <optional>
#include <string>

#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {

// One request with its status and its answer. It holds the drive's lock for as long as it lives.
struct TunnelExchange {
    TunnelExchange(ISNTXfer& xfer, const std::string& drivePath) : lock(drivePath), out(xfer), in(xfer) {}

    KivLock lock;
    SNTSecurityProtocolOut out;
    SNTSecurityProtocolIn in;
};

// Whether the drive carried out the request that was just sent; logs in the name of `site` why not.
bool ConfirmsTunnelRequest(const LogSite& site, const TunnelStatus& status, TunnelCommand request);

// Nothing, after a log line, when the drive did not carry the request out. `drivePath` names the drive's lock.
std::optional<NVMeIdentifyInfo> IdentifyControllerThroughTunnel(const LogSite& site, ISNTXfer& xfer,
                                                                const std::string& drivePath);
std::optional<NVMeNamespaceInfo> IdentifyNamespaceThroughTunnel(const LogSite& site, ISNTXfer& xfer,
                                                                const std::string& drivePath);

// An answer without a request, which is not to come between another request and its answer either.
NVMeVendorInfo ReceiveVendorInfoThroughTunnel(ISNTXfer& xfer, const std::string& drivePath);

// The identify exchanges for callers to which a request that was not carried out is a failed command: throws
// NVMeCmdException.
template <class Info>
Info Require(std::optional<Info> info) {
    if (!info) throw NVMeCmdException(NVMeCmdException::kDeviceStatus);
    return *std::move(info);
}

}  // namespace ostrivan

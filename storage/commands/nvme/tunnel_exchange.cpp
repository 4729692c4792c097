#include "storage/commands/nvme/tunnel_exchange.h"

#include <ios>

namespace ostrivan {
namespace {

const wchar_t* RequestName(TunnelCommand command) {
    switch (command) {
        case TunnelCommand::GetLogPage: return L"GetLogPage";
        case TunnelCommand::Identify: return L"Identify";
        default: return L"self test start";
    }
}

// Sends the request that `send` names and, if the drive carried it out, gives the answer that `receive` fetches.
template <class Send, class Receive>
auto Exchange(const LogSite& site, ISNTXfer& xfer, const std::string& drivePath, Send send, Receive receive)
    -> std::optional<decltype(receive(std::declval<SNTSecurityProtocolIn&>()))> {
    TunnelExchange tunnel(xfer, drivePath);
    send(tunnel.out);
    if (!ConfirmsTunnelRequest(site, tunnel.in.GetTunnelStatus(), TunnelCommand::Identify)) return std::nullopt;
    return receive(tunnel.in);
}

}  // namespace

bool ConfirmsTunnelRequest(const LogSite& site, const TunnelStatus& status, TunnelCommand request) {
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

std::optional<NVMeIdentifyInfo> IdentifyControllerThroughTunnel(const LogSite& site, ISNTXfer& xfer,
                                                                const std::string& drivePath) {
    return Exchange(
        site, xfer, drivePath, [](SNTSecurityProtocolOut& out) { out.SendIdentifyRequest(); },
        [](SNTSecurityProtocolIn& in) { return in.ReceiveIdentifyController(); });
}

std::optional<NVMeNamespaceInfo> IdentifyNamespaceThroughTunnel(const LogSite& site, ISNTXfer& xfer,
                                                                const std::string& drivePath) {
    return Exchange(
        site, xfer, drivePath, [](SNTSecurityProtocolOut& out) { out.SendNamespaceRequest(); },
        [](SNTSecurityProtocolIn& in) { return in.ReceiveIdentifyNamespace(); });
}

NVMeVendorInfo ReceiveVendorInfoThroughTunnel(ISNTXfer& xfer, const std::string& drivePath) {
    const KivLock lock(drivePath);
    return SNTSecurityProtocolIn(xfer).ReceiveVendorInfo();
}

}  // namespace ostrivan

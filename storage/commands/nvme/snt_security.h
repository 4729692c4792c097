// SCSI SECURITY PROTOCOL OUT and IN, which the driver translates to Security Send and Security Receive. They carry the
// standard security protocols and the vendor tunnel. Locking a tunnel exchange is the caller's business.
#pragma once

#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/nvme/self_test_log.h"
#include "storage/commands/nvme/snt_command.h"
#include "storage/commands/nvme/vendor_info.h"
#include "storage/commands/nvme/vendor_tunnel.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

class SNTSecurityProtocolOut : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    void _DoSecurityProtocolOut(SecurityProtocol protocol, std::uint16_t specific, ByteView data,
                                std::uint32_t timeout);
    void TCGPSIDRevertSend(std::uint8_t selector, std::uint16_t comId, ByteView data);
    // Switches the drive's eDrive support.
    void SetVUSecurityStatus(bool value);

    // Requests of the vendor tunnel.
    void _SendOstrivanCMD_Send(TunnelCommand command, ByteView data);
    // The first kAuthDataSize bytes of `data`, padded with zeros.
    void SendAuthData(ByteView data);
    void SendIdentifyRequest();
    void SendNamespaceRequest();
    void SendHealthLogRequest();
    void SendSelfTestLogRequest();
    void SendDeviceSelfTest(SelfTestCode code);

private:
    void Send(const LogSite& site, SecurityProtocol protocol, std::uint16_t specific, ByteView data,
              std::uint32_t timeout = nvme::kTimeoutSeconds);
    void SendAdminRequest(TunnelCommand command, std::uint32_t cdw10, std::uint32_t namespaceId);
};

class SNTSecurityProtocolIn : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    void _DoSecurityProtocolIn(SecurityProtocol protocol, std::uint16_t specific, Bytes& buffer);
    Bytes PSIDRevertReceive(std::uint8_t selector, std::uint16_t comId);
    SecurityProtocolList GetSecProtInfoSupportedList();
    // True only when the two TCG protocols are the second and third of the list.
    bool GetTCGSupport();
    TcgStatusInfo GetTCGStatus();
    EDriveStatusInfo GetEDRIVEStatus();
    AtaPswdStatus GetAtaDevServerPswdData();
    // Whether the drive's eDrive support is switched on.
    bool GetVUSecurityStatus();

    // Answers of the vendor tunnel.
    Bytes _SendOstrivanCMD_Recv(TunnelCommand command, std::uint32_t size);
    Bytes GetAuthResponse();
    NVMeVendorInfo ReceiveVendorInfo();
    NVMeIdentifyInfo ReceiveIdentifyController();
    NVMeNamespaceInfo ReceiveIdentifyNamespace();
    TunnelStatus GetTunnelStatus();
    // The page that the last log request asked for.
    Bytes GetTunnelData();

private:
    Bytes Receive(const LogSite& site, SecurityProtocol protocol, std::uint16_t specific, std::uint32_t size);
};

}  // namespace ostrivan

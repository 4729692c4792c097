#include "storage/commands/nvme/snt_security.h"

#include "storage/commands/nvme/health_fields.h"
#include "storage/commands/nvme/security_cdb.h"
#include "storage/commands/nvme/tcg_selector.h"

namespace ostrivan {
namespace {

// Values of the protocol-specific field.
constexpr std::uint16_t kProtocolList = 0x0000;
constexpr std::uint16_t kLevel0Discovery = 0x0001;
constexpr std::uint16_t kAtaPasswordStatus = 0x0000;
constexpr std::uint16_t kEDriveSetting = 0x0002;

constexpr std::uint32_t kShortPageSize = 16;
constexpr std::uint32_t kSettingPageSize = 512;
constexpr std::uint32_t kAdminRequestSize = 64;

[[noreturn]] void FailWithSenseKey(const LogSite& site, std::int32_t key,
                                   const wchar_t* before = L"Status is not ok, sense key: ",
                                   const wchar_t* after = L"") {
    LOG_AT(site, kLogError, before << key << after);
    throw NVMeCmdException(NVMeCmdException::kDeviceStatus);
}

}  // namespace

void SNTSecurityProtocolOut::_DoSecurityProtocolOut(SecurityProtocol protocol, std::uint16_t specific, ByteView data,
                                                    std::uint32_t timeout) {
    Send(LOG_SITE, protocol, specific, data, timeout);
}

void SNTSecurityProtocolOut::TCGPSIDRevertSend(std::uint8_t selector, std::uint16_t comId, ByteView data) {
    _DoSecurityProtocolOut(SelectTcgProtocol(LOG_SITE, selector), comId, data, nvme::kTimeoutSeconds);
}

void SNTSecurityProtocolOut::SetVUSecurityStatus(bool value) {
    Bytes page(kSettingPageSize);
    ByteWriter(page).Le32(0, value);
    Send(LOG_SITE, SecurityProtocol::VendorSettings, kEDriveSetting, page);
}

void SNTSecurityProtocolOut::_SendOstrivanCMD_Send(TunnelCommand command, ByteView data) {
    Send(LOG_SITE, SecurityProtocol::VendorTunnel, static_cast<std::uint16_t>(command), data);
}

void SNTSecurityProtocolOut::SendAuthData(ByteView data) {
    Bytes challenge = data.ToBytes();
    challenge.resize(kAuthDataSize);
    _SendOstrivanCMD_Send(TunnelCommand::Authenticate, challenge);
}

void SNTSecurityProtocolOut::SendIdentifyRequest() {
    SendAdminRequest(TunnelCommand::Identify, nvme::kCnsController, 0);
}

void SNTSecurityProtocolOut::SendNamespaceRequest() {
    SendAdminRequest(TunnelCommand::Identify, nvme::kCnsNamespace, nvme::kFirstNamespace);
}

void SNTSecurityProtocolOut::SendHealthLogRequest() {
    SendAdminRequest(TunnelCommand::GetLogPage, nvme::LogPageRequest(nvme::LogPage::Health, nvme::kHealthLogSize),
                     nvme::kAllNamespaces);
}

void SNTSecurityProtocolOut::SendSelfTestLogRequest() {
    SendAdminRequest(TunnelCommand::GetLogPage, nvme::LogPageRequest(nvme::LogPage::SelfTest, NVMeSelfTestLog::kSize),
                     nvme::kAllNamespaces);
}

void SNTSecurityProtocolOut::SendDeviceSelfTest(SelfTestCode code) {
    SendAdminRequest(TunnelCommand::SelfTest, static_cast<std::uint8_t>(code), nvme::kAllNamespaces);
}

void SNTSecurityProtocolOut::SendAdminRequest(TunnelCommand command, std::uint32_t cdw10, std::uint32_t namespaceId) {
    Bytes request(kAdminRequestSize);
    ByteWriter(request).Le32(0, cdw10).Le32(4, namespaceId);
    _SendOstrivanCMD_Send(command, request);
}

void SNTSecurityProtocolOut::Send(const LogSite& site, SecurityProtocol protocol, std::uint16_t specific, ByteView data,
                                  std::uint32_t timeout) {
    const int result = DataOut(SecurityOutCdb(protocol, specific, data.size()), data, timeout);
    if (result == kXferScsiStatus) FailWithSenseKey(site, SenseKey());
    RequireTransfer(site, result, L"DataOut failed, err: ");
}

void SNTSecurityProtocolIn::_DoSecurityProtocolIn(SecurityProtocol protocol, std::uint16_t specific, Bytes& buffer) {
    buffer = Receive(LOG_SITE, protocol, specific, buffer.size());
}

Bytes SNTSecurityProtocolIn::PSIDRevertReceive(std::uint8_t selector, std::uint16_t comId) {
    Bytes answer(kTcgAnswerSize);
    _DoSecurityProtocolIn(SelectTcgProtocol(LOG_SITE, selector), comId, answer);
    return answer;
}

SecurityProtocolList SNTSecurityProtocolIn::GetSecProtInfoSupportedList() {
    return SecurityProtocolList::Parse(
        Receive(LOG_SITE, SecurityProtocol::Information, kProtocolList, nvme::kPageSize));
}

bool SNTSecurityProtocolIn::GetTCGSupport() {
    constexpr std::size_t kSecondEntry = 9;
    Bytes page(kShortPageSize);
    const int result = DataIn(SecurityInCdb(SecurityProtocol::Information, kProtocolList, page.size()), page);
    if (result == kXferScsiStatus) {
        FailWithSenseKey(LOG_SITE, SenseKey(), L"Device status error occurred, senseKey [", L"]");
    }
    RequireTransfer(LOG_SITE, result, L"Security Protocol dataIn failed, err [", L"]");
    return SecurityProtocol{page[kSecondEntry]} == SecurityProtocol::Tcg &&
           SecurityProtocol{page[kSecondEntry + 1]} == SecurityProtocol::TcgManagement;
}

TcgStatusInfo SNTSecurityProtocolIn::GetTCGStatus() {
    return TcgStatusInfo::Parse(Receive(LOG_SITE, SecurityProtocol::Tcg, kLevel0Discovery, kTcgAnswerSize));
}

EDriveStatusInfo SNTSecurityProtocolIn::GetEDRIVEStatus() {
    return EDriveStatusInfo::Parse(Receive(LOG_SITE, SecurityProtocol::Tcg, kLevel0Discovery, kTcgAnswerSize));
}

AtaPswdStatus SNTSecurityProtocolIn::GetAtaDevServerPswdData() {
    return AtaPswdStatus::Parse(Receive(LOG_SITE, SecurityProtocol::AtaPassword, kAtaPasswordStatus, kShortPageSize));
}

bool SNTSecurityProtocolIn::GetVUSecurityStatus() {
    const Bytes page = Receive(LOG_SITE, SecurityProtocol::VendorSettings, kEDriveSetting, kSettingPageSize);
    return ByteView(page).Le32(0) != 0;
}

Bytes SNTSecurityProtocolIn::_SendOstrivanCMD_Recv(TunnelCommand command, std::uint32_t size) {
    return Receive(LOG_SITE, SecurityProtocol::VendorTunnel, static_cast<std::uint16_t>(command), size);
}

Bytes SNTSecurityProtocolIn::GetAuthResponse() {
    return Receive(LOG_SITE, SecurityProtocol::VendorTunnel, static_cast<std::uint16_t>(TunnelCommand::Authenticate),
                   kAuthDataSize);
}

NVMeVendorInfo SNTSecurityProtocolIn::ReceiveVendorInfo() {
    return ParseVendorInfo(_SendOstrivanCMD_Recv(TunnelCommand::VendorInfo, nvme::kPageSize));
}

NVMeIdentifyInfo SNTSecurityProtocolIn::ReceiveIdentifyController() {
    NVMeIdentifyInfo info;
    info.ParseIdentifyController(_SendOstrivanCMD_Recv(TunnelCommand::Identify, nvme::kPageSize));
    return info;
}

NVMeNamespaceInfo SNTSecurityProtocolIn::ReceiveIdentifyNamespace() {
    return NVMeNamespaceInfo::Parse(_SendOstrivanCMD_Recv(TunnelCommand::Identify, nvme::kPageSize));
}

TunnelStatus SNTSecurityProtocolIn::GetTunnelStatus() {
    const Bytes answer = _SendOstrivanCMD_Recv(TunnelCommand::Status, kShortPageSize);
    const ByteView block(answer);
    return {.status = block.Le32(0), .state = block.Le16(4), .lastCommand = TunnelCommand{block.Le16(6)}};
}

Bytes SNTSecurityProtocolIn::GetTunnelData() {
    return _SendOstrivanCMD_Recv(TunnelCommand::GetLogPage, nvme::kPageSize);
}

Bytes SNTSecurityProtocolIn::Receive(const LogSite& site, SecurityProtocol protocol, std::uint16_t specific,
                                     std::uint32_t size) {
    Bytes data(size);
    const int result = DataIn(SecurityInCdb(protocol, specific, size), data);
    if (result == kXferScsiStatus) FailWithSenseKey(site, SenseKey());
    RequireTransfer(site, result, L"DataIn failed, err: ");
    return data;
}

}  // namespace ostrivan

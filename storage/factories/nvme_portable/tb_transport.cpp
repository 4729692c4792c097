// Carries the bridge's vendor commands in SECURITY PROTOCOL IN and OUT, which the inbox driver translates to NVMe.
#include "storage/commands/nvme/security_cdb.h"
#include "storage/factories/nvme_portable/portable_tb.h"

namespace ostrivan {
namespace {

ScsiBufferRef Ref(std::span<uint8_t> buffer) {
    return {buffer.data(), static_cast<uint32_t>(buffer.size())};
}

}  // namespace

int Kiv_PortableWithTB::SendCommand_DataOut(portable::BridgeCommand code, ByteView payload) {
    auto cdb = SecurityOutCdb(SecurityProtocol::PortableBridge, code, payload.size());
    Sense sense{};
    const int result = xfer_->DataOut(Ref(sense), Ref(cdb), payload.data(), static_cast<uint32_t>(payload.size()),
                                      portable::kBridgeTimeoutSeconds);
    return JudgeTransfer(LOG_SITE, result, sense, L"Failed DataOut, ret: ");
}

int Kiv_PortableWithTB::SendCommand_DataIn(portable::BridgeCommand code, std::span<uint8_t> buffer) {
    auto cdb = SecurityInCdb(SecurityProtocol::PortableBridge, code, buffer.size());
    Sense sense{};
    const int result = xfer_->DataIn(Ref(sense), Ref(cdb), buffer.data(), static_cast<uint32_t>(buffer.size()),
                                     portable::kBridgeTimeoutSeconds);
    return JudgeTransfer(LOG_SITE, result, sense, L"Failed DataIn, ret: ");
}

int Kiv_PortableWithTB::Send(const LogSite& site, portable::BridgeCommand code, ByteView payload,
                             const wchar_t* failure) {
    return Judge(site, SendCommand_DataOut(code, payload), failure);
}

int Kiv_PortableWithTB::Receive(const LogSite& site, portable::BridgeCommand code, std::span<uint8_t> buffer,
                                const wchar_t* failure) {
    return Judge(site, SendCommand_DataIn(code, buffer), failure);
}

int Kiv_PortableWithTB::Judge(const LogSite& site, int result, const wchar_t* failure) {
    if (result == kSuccess) return kSuccess;
    LOG_AT(site, kLogError, failure << result);
    return kFailure;
}

int Kiv_PortableWithTB::JudgeTransfer(const LogSite& site, int result, const Sense& sense, const wchar_t* failure) {
    if (result != kXferScsiStatus) return Judge(site, result, failure);
    LOG_AT(site, kLogError, L"Status is not ok, sense key: " << _ParseSense(sense.data()).senseKey);
    return kFailure;
}

int Kiv_PortableWithTB::Unsupported(const LogSite& site) {
    LOG_AT(site, kLogError, L"Doesn't support this feature");
    return kFailure;
}

}  // namespace ostrivan

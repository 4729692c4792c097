#include "storage/commands/nvme/native_security.h"

#include "storage/commands/nvme/tcg_selector.h"

namespace ostrivan {
namespace {

NVMeCmdData SecurityCommand(std::uint8_t opcode, SecurityProtocol protocol, std::uint16_t specific,
                            std::uint32_t length) {
    return {
        .opcode = opcode,
        .cdw10 = static_cast<std::uint32_t>(protocol) << 24 | std::uint32_t{specific} << 8,
        .cdw11 = length,
    };
}

}  // namespace

void NVMeSecuritySend::_DoSecuritySend(SecurityProtocol protocol, std::uint16_t specific, ByteView data) {
    const NVMeCmdData command = SecurityCommand(nvme::kSecuritySend, protocol, specific, data.size());
    const NVMeCompletionData completion =
        SendData(LOG_SITE, command, data, {L"Security Send dataOut failed, err [", L"]"});
    if (!completion.Succeeded()) FailWithStatus(LOG_SITE, completion, NVMeCmdException::kNotCarriedOut, L"");
}

void NVMeSecuritySend::TCGPSIDRevertSend(std::uint8_t selector, std::uint16_t comId, ByteView data) {
    _DoSecuritySend(SelectTcgProtocol(LOG_SITE, selector), comId, data);
}

void NVMeSecurityReceive::_DoSecurityReceive(SecurityProtocol protocol, std::uint16_t specific, Bytes& buffer) {
    const NVMeCmdData command = SecurityCommand(nvme::kSecurityReceive, protocol, specific, buffer.size());
    const NVMeCompletionData completion =
        ReceiveData(LOG_SITE, command, buffer, {L"Security Send dataIn failed, err [", L"]"});
    if (!completion.Succeeded()) FailWithStatus(LOG_SITE, completion, NVMeCmdException::kNotCarriedOut, L"");
}

Bytes NVMeSecurityReceive::TCGPSIDRevertReceive(std::uint8_t selector, std::uint16_t comId) {
    Bytes answer(kTcgAnswerSize);
    _DoSecurityReceive(SelectTcgProtocol(LOG_SITE, selector), comId, answer);
    return answer;
}

Bytes NVMeSecurityReceive::_SendOstrivanCMD_Recv(TunnelCommand command, std::uint32_t size) {
    const NVMeCmdData receive = SecurityCommand(nvme::kSecurityReceive, SecurityProtocol::VendorTunnel,
                                                static_cast<std::uint16_t>(command), size);
    Bytes answer(size);
    const NVMeCompletionData completion = ReceiveData(LOG_SITE, receive, answer);
    if (!completion.Succeeded()) FailWithStatus(LOG_SITE, completion, NVMeCmdException::kNotCarriedOut);
    return answer;
}

}  // namespace ostrivan

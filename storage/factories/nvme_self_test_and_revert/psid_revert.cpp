#include "storage/factories/nvme_self_test_and_revert/psid_revert.h"

#include <algorithm>

#include "storage/commands/nvme/native_security.h"
#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {
namespace {

constexpr size_t kPsidSize = 32;
constexpr uint16_t kClass0Specific = 0x0000;
constexpr uint32_t kClass0TimeoutSeconds = 60;  // the drive erases itself before it answers

}  // namespace

void Class0RevertBase::SetPSID(const Bytes& psid) {
    psid_.assign(kPsidSize, 0);
    std::copy_n(psid.begin(), std::min(psid.size(), kPsidSize), psid_.begin());
}

void TcgSendBase::SetPayload(const Bytes& payload) {
    Wipe(payload_);
    payload_.assign(payload.begin(), payload.end());
}

int KivClass0PSIDRevertNVMe::Execute() {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] {
        NVMeSecuritySend(Xfer())._DoSecuritySend(SecurityProtocol::Class0Revert, kClass0Specific, psid_);
    });
}

int KivClass0PSIDRevertSNT::Execute() {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] {
        SNTSecurityProtocolOut out(Xfer());
        out._DoSecurityProtocolOut(SecurityProtocol::Class0Revert, kClass0Specific, psid_, kClass0TimeoutSeconds);
    });
}

int KivTcgPSIDRevertSendNVMe::Execute(int protocol) {
    return GuardNVMeCommandSignedErr(LOG_SITE,
                                     [&] { NVMeSecuritySend(Xfer()).TCGPSIDRevertSend(protocol, comId_, payload_); });
}

int KivTcgPSIDRevertSendSNT::Execute(int protocol) {
    return GuardNVMeCommandSignedErr(
        LOG_SITE, [&] { SNTSecurityProtocolOut(Xfer()).TCGPSIDRevertSend(protocol, comId_, payload_); });
}

int KivTcgPSIDRevertReceiveNVMe::Execute(int protocol) {
    return GuardNVMeCommandSignedErr(
        LOG_SITE, [&] { payload_ = NVMeSecurityReceive(Xfer()).TCGPSIDRevertReceive(protocol, comId_); });
}

int KivTcgPSIDRevertReceiveSNT::Execute(int protocol) {
    return GuardNVMeCommandSignedErr(
        LOG_SITE, [&] { payload_ = SNTSecurityProtocolIn(Xfer()).PSIDRevertReceive(protocol, comId_); });
}

}  // namespace ostrivan

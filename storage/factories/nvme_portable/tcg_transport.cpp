// Carries TCG messages, stack resets and the bridge's vendor commands in SECURITY PROTOCOL IN and OUT.
#include "common/guard.h"
#include "storage/commands/nvme/security_cdb.h"
#include "storage/factories/nvme_portable/portable_tcg.h"

namespace ostrivan {
namespace {

constexpr uint16_t kDiscoveryComId = 0x0001;
constexpr size_t kDiscoverySize = 4096;
constexpr size_t kReplySize = 2048;

constexpr size_t kStackResetSize = 512;
constexpr uint32_t kStackResetRequest = 2;
constexpr size_t kRequestCodeOffset = 4;
constexpr size_t kResetResultOffset = 12;

}  // namespace

int Kiv_PortableWithTCG::Init(bool fingerprintCapable) {
    initArg_ = fingerprintCapable;
    return Guard(LOG_SITE, kFailure, [&] {
        Bytes discovery(kDiscoverySize);
        if (SecurityIn(LOG_SITE, SecurityProtocol::Tcg, kDiscoveryComId, discovery) != kSuccess) return kFailure;
        const auto status = TcgStatusInfo::Parse(discovery);
        mbrEnabled_ = status.mbrEnabled;
        mbrDone_ = status.mbrDone;
        comId_ = status.baseComId;
        return kSuccess;
    });
}

int Kiv_PortableWithTCG::SecurityOut(const LogSite& site, SecurityProtocol protocol, uint16_t specific,
                                     const Bytes& data) {
    return bridge_.DataOut(site, SecurityOutCdb(protocol, specific, data.size()), data);
}

int Kiv_PortableWithTCG::SecurityIn(const LogSite& site, SecurityProtocol protocol, uint16_t specific, Bytes& data) {
    return bridge_.DataIn(site, SecurityInCdb(protocol, specific, data.size()), data);
}

int Kiv_PortableWithTCG::ExecuteCommand(const tcg::PayloadMaker& payload) {
    if (const int result = SendTCGCommand(payload.MakeMessage()); result != kSuccess) {
        LOG_ERROR(L"Failed SendCommand, ret: " << result);
        return result;
    }
    if (const int result = GetTCGResponse(); result != kSuccess) {
        LOG_ERROR(L"Failed GetResponse, ret: " << result);
        return result;
    }
    // A drive that gives a session up says so with status 0, which must not pass for a write or a commit.
    if (!response_.StartsWith(payload.ReplyToken())) {
        LOG_ERROR(L"The reply does not answer the command");
        return kFailure;
    }
    return kSuccess;
}

int Kiv_PortableWithTCG::SendTCGCommand(const Bytes& message) {
    return SecurityOut(LOG_SITE, SecurityProtocol::Tcg, comId_, message);
}

int Kiv_PortableWithTCG::GetTCGResponse() {
    Secret<Bytes> reply(kReplySize);
    if (SecurityIn(LOG_SITE, SecurityProtocol::Tcg, comId_, reply) != kSuccess) return kFailure;
    if (const int status = response_.Parse(reply); status != tcg::kStatusSuccess) {
        LOG_ERROR(L"TCG status has error: " << status);
        return kFailure;
    }
    return kSuccess;
}

int Kiv_PortableWithTCG::SendPortableCommand(portable::BridgeCommand command, const Bytes& data) {
    return SecurityOut(LOG_SITE, SecurityProtocol::PortableBridge, command, data);
}

int Kiv_PortableWithTCG::StackReset() {
    Bytes request(kStackResetSize);
    ByteWriter(request).Be16(0, comId_).Be32(kRequestCodeOffset, kStackResetRequest);
    const auto outCdb = SecurityOutCdb(SecurityProtocol::TcgManagement, comId_, kStackResetSize);
    if (bridge_.DataOut(LOG_SITE, outCdb, request, L"Failed to reset the stack, ret: ") != kSuccess) return kFailure;

    Bytes reply(kStackResetSize);
    const auto inCdb = SecurityInCdb(SecurityProtocol::TcgManagement, comId_, kStackResetSize);
    if (bridge_.DataIn(LOG_SITE, inCdb, reply, L"Failed to get response, ret: ") != kSuccess) return kFailure;

    const ByteView fields = reply;
    const bool done = fields.Be32(kRequestCodeOffset) == kStackResetRequest && fields.Be32(kResetResultOffset) == 0;
    return done ? kSuccess : kFailure;
}

}  // namespace ostrivan

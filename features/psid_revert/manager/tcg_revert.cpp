// The TCG way of reverting: a session on the Admin SP with the PSID as its credential, then the Revert method, between
// two stack resets. The first reset also ends whatever session an earlier failure has left open.
#include "features/psid_revert/manager/psid_revert_mgr.h"
#include "features/psid_revert/manager/sync_session.h"
#include "interfaces/storage/psid_revert.h"

namespace ostrivan {
namespace {

constexpr size_t kMessageSize = 512;
constexpr uint16_t kDefaultBaseComId = 0x1004;

enum Protocol : int { kSessionProtocol = 1, kComIdProtocol = 2 };

// The places in templates.rc.
enum Offset : size_t { kResetComId = 0, kPacketComId = 4, kTperSession = 20, kHostSession = 24, kPsidSlot = 93 };

}  // namespace

bool PSIDRevertMgr::_TCGRevertImp() {
    Secret<Bytes> buffer(kMessageSize);
    const auto load = [&](Template kind, const wchar_t* name) {
        const bool loaded = _ReadBinaryFile(kind, buffer);
        if (!loaded) LOG_ERROR(L"Read Binary file for " << name << L" Failed.");
        return loaded;
    };
    const auto exchange = [&](Protocol protocol) {
        return _DoPRSend(protocol, buffer) && _DoPRReceive(protocol, buffer);
    };
    const auto resetStack = [&] {
        if (!load(Template::kStackReset, L"stack reset")) return false;
        ByteWriter(buffer).Be16(kResetComId, comId_);
        return exchange(kComIdProtocol);
    };

    if (!_GetBaseComID() || !resetStack()) return false;

    if (!load(Template::kStartSession, L"start session")) return false;
    ByteWriter(buffer).Be16(kPacketComId, comId_).Copy(kPsidSlot, psid_);
    if (!exchange(kSessionProtocol)) return false;
    const std::optional<SyncSession> session = SyncSession::Parse(buffer);
    if (!session) {
        LOG_ERROR(L"Unexpected error occur during sync session.");
        return false;
    }

    if (!load(Template::kRevert, L"revert")) return false;
    ByteWriter(buffer)
        .Be16(kPacketComId, comId_)
        .Be32(kTperSession, session->tperSession)
        .Be32(kHostSession, session->hostSession);
    if (!exchange(kSessionProtocol) || !resetStack()) return false;

    _RefreshDiskAfterPR();
    return true;
}

bool PSIDRevertMgr::_GetBaseComID() {
    if (!Device()) return false;
    if (Device()->GetType() != KivDevType::Ata) {
        comId_ = kDefaultBaseComId;
        return true;
    }
    const auto query = CreateForStep<IKivGetBaseComID>(LOG_SITE);
    if (!query) return false;
    query->Execute();
    comId_ = query->GetBaseComID();
    return comId_ != 0;
}

bool PSIDRevertMgr::_DoPRSend(int protocol, const Bytes& buffer) const {
    const auto send = CreateForStep<IKivTcgPSIDRevertSend>(LOG_SITE);
    if (!send) return false;
    send->SetComID(comId_);
    send->SetPayload(buffer);
    return send->Execute(protocol) == kSuccess;
}

bool PSIDRevertMgr::_DoPRReceive(int protocol, Bytes& buffer) const {
    const auto receive = CreateForStep<IKivTcgPSIDRevertReceive>(LOG_SITE);
    if (!receive) return false;
    receive->SetComID(comId_);
    if (receive->Execute(protocol) != kSuccess) return false;
    ByteWriter(buffer).Copy(0, ByteView(receive->GetPayload()).Sub(0, buffer.size()));
    return true;
}

}  // namespace ostrivan

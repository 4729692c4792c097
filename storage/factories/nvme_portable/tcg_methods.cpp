// The TCG session tokens and method calls. The methods run in whichever session is open.
#include "storage/factories/nvme_portable/portable_tcg.h"

namespace ostrivan {

using namespace tcg;

namespace {

// Optional parameters, by their numbers in the TCG Core's method descriptions.
enum StartSessionName : uint8_t { kHostChallenge = 0, kHostSigningAuthority = 3 };
enum CellBlockName : uint8_t { kStartRow = 1, kEndRow = 2, kStartColumn = 3, kEndColumn = 4 };
enum SetName : uint8_t { kWhere = 0, kValues = 1 };

constexpr uint8_t kHostSessionId = 1;
constexpr uint8_t kReadWrite = 1;
constexpr uint8_t kOr = 1;

// Where the results stand among a reply's tokens.
constexpr int kHostSessionToken = 4;
constexpr int kTperSessionToken = 5;
constexpr int kCellToken = 4;

// A Set of one column; `addValue` appends its value.
template <class AddValue>
PayloadMaker& AddCellWrite(PayloadMaker& payload, UidKey object, Column column, AddValue addValue) {
    payload.BeginCall(object, kSet).BeginName(kValues).BeginList().BeginName(static_cast<uint8_t>(column));
    addValue();
    return payload.EndName().EndList().EndName().EndCall();
}

// The elements of an access-control entry's expression, which is written in postfix order.
void AddAuthority(PayloadMaker& payload, UidKey authority) {
    payload.AddToken(kStartName).AddHalfUID(kAuthorityObjectRef).AddUID(authority).EndName();
}

void AddOr(PayloadMaker& payload) {
    payload.AddToken(kStartName).AddHalfUID(kBooleanAce).AddToken(kOr).EndName();
}

}  // namespace

int Kiv_PortableWithTCG::Invoke(const LogSite& site, const PayloadMaker& payload) {
    const int result = ExecuteCommand(payload);
    if (result != kSuccess) LOG_AT(site, kLogError, L"Failed ExecuteCommand, ret: " << result);
    return result;
}

int Kiv_PortableWithTCG::StartSession(UidKey sp, UidKey authority, ByteView challenge) {
    hostSessionNumber_ = tperSessionNumber_ = 0;
    PayloadMaker payload = NewPayload();
    payload.BeginCall(kSessionManager, kStartSession).AddToken(kHostSessionId).AddUID(sp).AddToken(kReadWrite);
    if (!challenge.empty()) {
        payload.BeginName(kHostChallenge).AddBytes(challenge).EndName();
        payload.BeginName(kHostSigningAuthority).AddUID(authority).EndName();
    }
    if (Invoke(LOG_SITE, payload.EndCall()) != kSuccess) return kFailure;
    if (!response_.IsSyncSession()) {
        LOG_ERROR(L"The reply does not start a session");
        return kFailure;
    }

    const uint64_t host = response_.GetUint64(kHostSessionToken);
    const uint64_t tper = response_.GetUint64(kTperSessionToken);
    if (host == ResponseParser::kNotAnInteger || tper == ResponseParser::kNotAnInteger) return kFailure;
    hostSessionNumber_ = static_cast<uint32_t>(host);
    tperSessionNumber_ = static_cast<uint32_t>(tper);
    return kSuccess;
}

int Kiv_PortableWithTCG::EndSession() {
    return Invoke(LOG_SITE, NewPayload().AddToken(kEndOfSession));
}

int Kiv_PortableWithTCG::StartTransaction() {
    return Invoke(LOG_SITE, NewPayload().AddToken(kStartTransaction).AddToken(kStatusSuccess));
}

int Kiv_PortableWithTCG::EndTransaction(uint8_t status) {
    return Invoke(LOG_SITE, NewPayload().AddToken(kEndTransaction).AddToken(status));
}

int Kiv_PortableWithTCG::GetTable(UidKey object, Column column) {
    PayloadMaker payload = NewPayload();
    payload.BeginCall(object, kGet).BeginList();
    payload.BeginName(kStartColumn).AddToken(static_cast<uint8_t>(column)).EndName();
    payload.BeginName(kEndColumn).AddToken(static_cast<uint8_t>(column)).EndName();
    return Invoke(LOG_SITE, payload.EndList().EndCall());
}

int Kiv_PortableWithTCG::GetTable(UidKey table, uint64_t startRow, uint64_t endRow) {
    PayloadMaker payload = NewPayload();
    payload.BeginCall(table, kGet).BeginList();
    payload.BeginName(kStartRow).AddUint(startRow).EndName();
    payload.BeginName(kEndRow).AddUint(endRow).EndName();
    return Invoke(LOG_SITE, payload.EndList().EndCall());
}

int Kiv_PortableWithTCG::GetInteger(UidKey object, Column column, uint8_t& value) {
    if (GetTable(object, column) != kSuccess) return kFailure;
    const uint64_t number = response_.GetUint64(kCellToken);
    if (number == ResponseParser::kNotAnInteger) return kFailure;
    value = static_cast<uint8_t>(number);
    return kSuccess;
}

int Kiv_PortableWithTCG::GetText(UidKey object, Column column, std::string& value) {
    if (GetTable(object, column) != kSuccess) return kFailure;
    value = response_.GetString(kCellToken);
    return response_.IsByteString(kCellToken) ? kSuccess : kFailure;
}

int Kiv_PortableWithTCG::SetTable(UidKey object, Column column, uint8_t value) {
    PayloadMaker payload = NewPayload();
    return Invoke(LOG_SITE, AddCellWrite(payload, object, column, [&] { payload.AddToken(value); }));
}

int Kiv_PortableWithTCG::SetTable(UidKey object, Column column, ByteView bytes) {
    PayloadMaker payload = NewPayload();
    return Invoke(LOG_SITE, AddCellWrite(payload, object, column, [&] { payload.AddBytes(bytes); }));
}

int Kiv_PortableWithTCG::SetTable(UidKey table, uint64_t row, ByteView bytes) {
    PayloadMaker payload = NewPayload();
    payload.BeginCall(table, kSet);
    payload.BeginName(kWhere).AddUint(row).EndName();
    payload.BeginName(kValues).AddBytes(bytes).EndName();
    return Invoke(LOG_SITE, payload.EndCall());
}

int Kiv_PortableWithTCG::GrantAccessPermission(UidKey ace) {
    PayloadMaker payload = NewPayload();
    AddCellWrite(payload, ace, Column::BooleanExpr, [&] {
        payload.BeginList();
        AddAuthority(payload, kAnybody);
        payload.EndList();
    });
    return Invoke(LOG_SITE, payload);
}

int Kiv_PortableWithTCG::GrantAccessPermissionToAllUsers(std::span<const UidKey, 4> authorities, UidKey ace) {
    PayloadMaker payload = NewPayload();
    AddCellWrite(payload, ace, Column::BooleanExpr, [&] {
        payload.BeginList();
        for (size_t pair = 0; pair < authorities.size(); pair += 2) {
            AddAuthority(payload, authorities[pair]);
            AddAuthority(payload, authorities[pair + 1]);
            AddOr(payload);
        }
        AddOr(payload);
        payload.EndList();
    });
    return Invoke(LOG_SITE, payload);
}

int Kiv_PortableWithTCG::Activate() {
    return Invoke(LOG_SITE, NewPayload().BeginCall(kLockingSp, kActivate).EndCall());
}

int Kiv_PortableWithTCG::RevertTPer() {
    return Invoke(LOG_SITE, NewPayload().BeginCall(kAdminSp, kRevert).EndCall());
}

}  // namespace ostrivan

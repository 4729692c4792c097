// Taking a factory-fresh drive into use, and returning it to the factory state with its PSID.
#include <random>

#include "common/guard.h"
#include "storage/factories/nvme_portable/scoped_session.h"

namespace ostrivan {

using namespace tcg;
using Record = PortableStatusRecord;

namespace {

constexpr uint8_t kManufacturedInactive = 8;

constexpr UidKey kAcesForAnybody[] = {kAceDataStoreGetAll, kAceUser1Name, kAceUser2Name,
                                      kAceUser3Name,       kAceUser4Name, kAceAuthorityGetAll};
// A fingerprint unlocks the drive as its slot's user.
constexpr UidKey kAcesForUsers[] = {kAceSetMbrDone, kAceSetReadLocked, kAceSetWriteLocked};

Secret<Bytes> RandomPin() {
    std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int32_t> distribution(0, INT32_MAX);
    Secret<Bytes> pin(portable::kMaxCredentialSize);
    for (uint8_t& byte : pin) byte = static_cast<uint8_t>(distribution(generator));
    return pin;
}

bool BeginWithPsid(ScopedSession& session, const std::string& psid) {
    return portable::IsUsableCredential(session.Operation(), psid) &&
           session.Step(session.Begin(kAdminSp, kPsid, ByteView::Of(psid), kWithoutTransaction),
                        L"Failed to begin session");
}

}  // namespace

// Ownership and the Locking SP's set-up are two transactions. A drive on which only the first was committed is owned
// but has a blank record, and gets its set-up now.
int Kiv_PortableWithTCG::InitTCGDevice() {
    return Guard(LOG_SITE, kFailure, [&] {
        Secret<std::string> msid;
        if (!ReadMsid(LOG_SITE, msid)) return kFailure;

        const Ownership ownership = TakeOwnership(LOG_SITE, ByteView::Of(msid));
        if (ownership == Ownership::Failed) return kFailure;
        if (ownership == Ownership::AlreadyOwned && CheckStatus() == kSuccess) return kSuccess;

        ScopedSession session(*this, LOG_SITE);
        if (!session.Step(session.BeginAsAdmin(msid, kWithTransaction), kSessionFailure)) return kFailure;
        if (ownership == Ownership::AlreadyOwned) {
            Record record;
            const bool blank = ReadRecord(record) == kSuccess && record.structVersion == Record().structVersion;
            if (!session.Step(blank ? kSuccess : kFailure, L"Failed to resume the initialization")) return kFailure;
        }
        const bool written = GrantPermissions(session) && ResetAuthorities(session) && CreateRecord(session);
        return written ? session.Finish() : kFailure;
    });
}

// The SID's new PIN is kept nowhere: from here on only a PSID revert can take the drive back. Admin1 gets the MSID,
// because the SP is activated before the PIN changes.
Kiv_PortableWithTCG::Ownership Kiv_PortableWithTCG::TakeOwnership(const LogSite& site, ByteView msid) {
    ScopedSession session(*this, site);
    if (!session.Step(session.Begin(kAdminSp, kSid, msid, kWithTransaction), kSessionFailure)) {
        return Ownership::AlreadyOwned;
    }

    uint8_t lifeCycle = 0;
    if (!session.Step(GetInteger(kLockingSp, Column::LifeCycleState, lifeCycle),
                      L"Failed to get life cycle information")) {
        return Ownership::Failed;
    }
    if (lifeCycle != kManufacturedInactive) {
        LOG_AT(site, kLogError, L"Already initialized, state: " << lifeCycle);
        session.Finish();
        return Ownership::AlreadyOwned;
    }

    const bool taken = session.Step(Activate(), L"Failed to activate") &&
                       session.Step(SetTable(kPinSid, Column::Pin, RandomPin()), L"Failed to take ownership") &&
                       session.Finish() == kSuccess;
    return taken ? Ownership::Taken : Ownership::Failed;
}

bool Kiv_PortableWithTCG::GrantPermissions(ScopedSession& session) {
    constexpr wchar_t kRefused[] = L"Failed to grant the permission";
    for (const UidKey ace : kAcesForAnybody) {
        if (!session.Step(GrantAccessPermission(ace), kRefused)) return false;
    }
    for (const UidKey ace : kAcesForUsers) {
        if (!session.Step(GrantAccessPermissionToAllUsers(kSlotUsers, ace), kRefused)) return false;
    }
    return true;
}

bool Kiv_PortableWithTCG::ResetAuthorities(ScopedSession& session) {
    if (!session.Step(SetTable(kAdmin2, Column::Enabled, true), L"Failed to enable the user")) return false;
    for (const UidKey user : kSlotUsers) {
        const bool reset = session.Step(SetTable(user, Column::CommonName, ByteView()), L"Failed to set name") &&
                           session.Step(SetTable(user, Column::Enabled, false), L"Failed to initialize the user");
        if (!reset) return false;
    }
    return true;
}

bool Kiv_PortableWithTCG::CreateRecord(ScopedSession& session) {
    return session.Step(SetTable(kDataStore, Record::kStructVersionRow, Record::kStructVersion),
                        L"Failed to set struct version") &&
           session.Step(SetTable(kDataStore, Record::kTcgVersionRow, Record::kTcgVersion),
                        L"Failed to set TCG version") &&
           session.Step(WriteRecordByte(Record::kSetupStateRow, Record::kInitialised), L"Failed to set mode");
}

// The drive ends the session as it reverts, so closing it fails; that is logged and does not matter.
int Kiv_PortableWithTCG::Revert(std::string psid) {
    const Secret<std::string> secret = std::move(psid);
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        return BeginWithPsid(session, secret) && session.Step(RevertTPer(), L"Failed to revert") ? kSuccess : kFailure;
    });
}

int Kiv_PortableWithTCG::CheckPSID(const std::string& psid) {
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        return BeginWithPsid(session, psid) ? kSuccess : kFailure;
    });
}

}  // namespace ostrivan
